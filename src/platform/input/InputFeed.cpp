/*
 * Writes device and script changes into the one shared state behind S(), mostly into its raw part,
 * where they pile up until the next sample. Keyboard, mouse and gamepad buttons all go through
 * SetKey, so they share one rule for edges. Touches are kept by finger id, and overrides sit in
 * their own maps beside the raw data.
 */
#include "platform/input/InputFeed.h"

#include <cmath>

#include "platform/input/InputState.h"

namespace engine {

using inputstate::K;
using inputstate::Raw;
using inputstate::RawTouch;
using inputstate::S;

void InputFeed::SetTouchSupported(bool supported) {
    S().raw.touchSupported = supported;
}

void InputFeed::SetKey(KeyCode key, bool down) {
    if (key == KeyCode::None || key == KeyCode::Count) return;
    Raw& r = S().raw;
    int k = K(key);
    // Only a real change leaves an edge, so repeated reports of the same state add nothing. A
    // press then a release before the sample sets both downs and ups and leaves held false.
    if (r.held[k] == down) return;
    r.held[k] = down;
    (down ? r.downs : r.ups)[k] = true;
}

void InputFeed::MoveMouse(Vector2 position) {
    Raw& r = S().raw;
    r.mousePresent = true;
    // The movement must be added before the position is replaced. Going from x 10 to 15 to 12
    // within a frame adds 5 and -3, so 2 in total.
    r.mouseMoved += position - r.mousePosition;
    r.mousePosition = position;
}
void InputFeed::SetMousePresent(bool present) {
    S().raw.mousePresent = present;
}
void InputFeed::SetMouseButton(int button, bool down) {
    // Without this check, button 3 would land on JoystickButton0, the next value in KeyCode.
    if (button < 0 || button > 2) return;
    SetKey(static_cast<KeyCode>(K(KeyCode::Mouse0) + button), down);
}
void InputFeed::Scroll(Vector2 delta) {
    S().raw.scroll += delta;
}

void InputFeed::TouchDown(int fingerId, Vector2 position) {
    RawTouch& t = S().raw.touches[fingerId];
    t = {position, true, false, false};
}
void InputFeed::TouchMove(int fingerId, Vector2 position) {
    auto& touches = S().raw.touches;
    auto it = touches.find(fingerId);
    if (it != touches.end() && !it->second.ended) it->second.position = position;
}
void InputFeed::TouchUp(int fingerId, Vector2 position, bool canceled) {
    auto& touches = S().raw.touches;
    auto it = touches.find(fingerId);
    if (it == touches.end()) return;
    it->second.position = position;
    // The entry is marked, not erased, so that the sample can still see the lift.
    it->second.ended = true;
    it->second.canceled = canceled;
}
void InputFeed::TouchUp(int fingerId) {
    auto& touches = S().raw.touches;
    auto it = touches.find(fingerId);
    if (it != touches.end()) TouchUp(fingerId, it->second.position);
}

void InputFeed::SetGamepadConnected(bool connected, std::string name) {
    Raw& r = S().raw;
    r.gamepad = connected;
    r.gamepadName = connected ? std::move(name) : std::string();
    if (!connected) {
        r.gamepadAxes = {};
        // SetKey records an up edge only for buttons that were held.
        for (int i = 0; i < kJoystickButtonCount; ++i) SetKey(JoystickButton(i), false);
    }
}
void InputFeed::SetGamepadButton(int index, bool down) {
    if (index >= 0 && index < kJoystickButtonCount) SetKey(JoystickButton(index), down);
}
void InputFeed::SetGamepadAxis(GamepadAxis axis, float value) {
    int i = static_cast<int>(axis);
    // A value that is not finite is dropped and the axis keeps its last reading.
    if (i < 0 || i >= kGamepadAxisCount || !std::isfinite(value)) return;
    bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    S().raw.gamepadAxes[i] = Mathf::Clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

void InputFeed::SetAcceleration(Vector3 g) {
    Raw& r = S().raw;
    r.hasAccelerometer = true;
    r.acceleration = g;
}
void InputFeed::ClearAcceleration() {
    Raw& r = S().raw;
    r.hasAccelerometer = false;
    r.acceleration = {0, 0, -1};
}

void InputFeed::AddText(std::string_view utf8) {
    S().raw.text += utf8;
}

void InputFeed::OverrideAxis(const std::string& name, float value) {
    S().axisOverrides[name] = std::isfinite(value) ? value : 0.0f;
}
void InputFeed::OverrideButton(const std::string& name, bool held) {
    // Only the request is stored; held and prev stay untouched here.
    S().buttonOverrides[name].next = held;
}
void InputFeed::ClearOverrides() {
    S().axisOverrides.clear();
    S().buttonOverrides.clear();
}

}  // namespace engine
