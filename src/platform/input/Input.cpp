/*
 * Turns the raw device state gathered in the shared State into one snapshot per frame and answers
 * the game's queries from it. Queries that need the snapshot go through SampleIfNeeded, which
 * calls Sample when the frame number has moved on. Sample takes over the raw input, clears what
 * accumulates between frames, builds the touch list and updates the axis table last, because the
 * table reads the fresh snapshot. Overrides kept in State take precedence over the table for named
 * axes and buttons. A few device facts, such as gamepadConnected, are read straight from the raw
 * state.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneSystem.h"
#include "platform/core/Time.h"
#include "platform/input/InputAxes.h"
#include "platform/input/InputFeed.h"
#include "platform/input/InputState.h"

namespace engine {
namespace {

using inputstate::K;
using inputstate::KeyBits;
using inputstate::OverrideButton;
using inputstate::Raw;
using inputstate::RawTouch;
using inputstate::S;
using inputstate::State;
using inputstate::TouchTrack;

// The flag is set before loading, so a file that cannot be read is tried once and not again in
// every frame.
void EnsureAxes() {
    State& s = S();
    if (!s.axesLoaded) {
        s.axesLoaded = true;
        Input::LoadDefaultAxes();
    }
}

void SampleTouches(State& s, double now) {
    std::vector<Touch> out;
    for (auto it = s.raw.touches.begin(); it != s.raw.touches.end();) {
        int id = it->first;
        RawTouch& r = it->second;
        Touch t;
        t.fingerId = id;
        t.position = r.position;
        TouchTrack& track = s.tracks[id];
        if (r.began) {
            // A touch that began and ended between two frames is seen as Began first and Ended
            // in the next frame, so a quick tap is never lost.
            t.phase = TouchPhase::Began;
            track = {r.position, now};
            // Only began is cleared. An ended flag that is already set stays in the raw record, so
            // the next sample takes the other branch and finishes the touch.
            r.began = false;
        } else {
            t.deltaPosition = r.position - track.lastPosition;
            // The track is renewed only when the touch is not stationary, so this time spans the
            // resting frames. A finger that moves at 1.00 s, rests at 1.02 s and moves at 1.04 s
            // reports 0.02, then 0.04.
            t.deltaTime = static_cast<float>(now - track.lastChange);
            if (r.ended)
                t.phase = r.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            else if (t.deltaPosition.sqrMagnitude() > 0)
                t.phase = TouchPhase::Moved;
            else
                t.phase = TouchPhase::Stationary;
            if (t.phase != TouchPhase::Stationary) track = {r.position, now};
        }
        out.push_back(t);
        // The finished touch has been copied to the list, so its records can go. The iterator that
        // erase returns keeps the loop valid, and track and r must not be used after this.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            s.tracks.erase(id);
            it = s.raw.touches.erase(it);
        } else {
            ++it;
        }
    }
    // Works on the sampled button bits, so Sample has to fill held, downs and ups before it calls
    // this.
    if (s.mouseAsTouch) {
        const bool down = s.held[K(KeyCode::Mouse0)], pressed = s.downs[K(KeyCode::Mouse0)],
                   released = s.ups[K(KeyCode::Mouse0)];
        Touch t;
        t.fingerId = Input::kMouseFingerId;
        t.position = s.mousePosition;
        t.fromMouse = true;
        bool emit = true;
        // A click shorter than a frame has pressed set but down clear. It still begins here, and
        // the next sample finds the button up and reports Ended.
        if (!s.mouseFingerDown && (pressed || down)) {
            t.phase = TouchPhase::Began;
            s.tracks[Input::kMouseFingerId] = {t.position, now};
            s.mouseFingerDown = true;
        } else if (s.mouseFingerDown) {
            // Only a finger that is down has a track: a mouse left alone adds none and frees none.
            TouchTrack& track = s.tracks[Input::kMouseFingerId];
            t.deltaPosition = t.position - track.lastPosition;
            t.deltaTime = static_cast<float>(now - track.lastChange);
            // Released and pressed again within one frame leaves down set, so released is tested
            // too: the finger ends now and begins anew in the next frame.
            if (!down || released) {
                t.phase = TouchPhase::Ended;
                s.mouseFingerDown = false;
            } else {
                t.phase = t.deltaPosition.sqrMagnitude() > 0 ? TouchPhase::Moved : TouchPhase::Stationary;
            }
            if (t.phase != TouchPhase::Stationary) track = {t.position, now};
        } else {
            emit = false;
        }
        if (emit) out.push_back(t);
        if (!s.mouseFingerDown) s.tracks.erase(Input::kMouseFingerId);
    } else if (s.mouseFingerDown) {
        // The mode was switched off during a press. Forgetting the finger lets a later switch back
        // on start with Began instead of continuing from an old position.
        s.mouseFingerDown = false;
        s.tracks.erase(Input::kMouseFingerId);
    }
    s.touches = std::move(out);
}

// The sampled flag covers the first read, when no frame number has been stored yet.
void SampleIfNeeded() {
    State& s = S();
    if (!s.sampled || s.frame != Time::frameCount()) Input::Sample();
}

// The kind is part of the key, so a name missing both as an axis and as a button is logged once
// for each.
void ReportOnce(const std::string& what, std::string_view name) {
    State& s = S();
    std::string key = what + ":" + std::string(name);
    if (s.reportedNames.insert(key).second) Log::Error(what + " '" + std::string(name) + "' is not set up.");
}

std::optional<KeyCode> KeyByName(std::string_view name) {
    auto k = KeyCodeFromName(name);
    if (!k) ReportOnce("Input key", name);
    return k;
}

// Every frame is sampled even when nothing reads input in it (headless runs have no input
// service): the smoothed axes then ramp by each frame's time, as they would with the service.
class InputSampling : public SceneSystem {
  public:
    void OnLateUpdate() override { SampleIfNeeded(); }
};

const SceneSystemRegistration registration(100, [](Scene&) { return std::make_unique<InputSampling>(); });

}  // namespace

// Has no guard of its own against a second call in one frame. Such a call would find the raw downs
// and ups already cleared and lose this frame's key presses, which is why reads go through
// SampleIfNeeded.
void Input::Sample() {
    State& s = S();
    EnsureAxes();
    double now = Time::state().unscaledTime;
    // Measured from the previous sample rather than taken from the frame, so time in unsampled
    // frames counts: samples at 2.00 and 2.05 s give 0.05.
    float dt = s.sampled ? static_cast<float>(now - s.sampleTime) : Time::unscaledDeltaTime();
    // Written as a negated test so that NaN becomes 0 as well as a negative step.
    if (!(dt >= 0)) dt = 0;
    s.sampled = true;
    s.frame = Time::frameCount();
    s.sampleTime = now;

    Raw& r = s.raw;
    s.held = r.held;
    s.downs = r.downs;
    s.ups = r.ups;
    // Presses and releases are used up by the copy, while held stays because a key remains down
    // until the device reports otherwise.
    r.downs.reset();
    r.ups.reset();
    s.mouseDelta = r.mouseMoved;
    s.scroll = r.scroll;
    r.mouseMoved = {};
    r.scroll = {};
    s.mousePosition = r.mousePosition;
    s.mousePresent = r.mousePresent;
    s.gamepadAxes = r.gamepad ? r.gamepadAxes : std::array<float, kGamepadAxisCount>{};
    s.text = std::move(r.text);
    // A moved-from string has unspecified contents, so it is cleared before new text is appended.
    r.text.clear();
    SampleTouches(s, now);
    // Shifts each override by one step per sample. When next turns true, the first sample has held
    // without prev, which reads as down; the second has both, which reads as held only.
    for (auto& [name, b] : s.buttonOverrides) {
        b.prev = b.held;
        b.held = b.next;
    }

    InputAxes::Devices devices;
    devices.held = [&s](KeyCode k) { return s.held[K(k)]; };
    devices.gamepadAxis = [&s](GamepadAxis a) { return s.gamepadAxes[static_cast<int>(a)]; };
    devices.mouseDelta = s.mouseDelta;
    devices.scroll = s.scroll;
    s.axes.Update(devices, dt);
}

void Input::Reset() {
    S() = State{};
}

// Marks the table as loaded even if the load fails, so the default file does not replace it on the
// next sample. Forgetting the reported names lets those missing from the new table be logged
// again.
bool Input::LoadAxes(std::string_view json, const std::string& origin) {
    State& s = S();
    s.axesLoaded = true;
    s.reportedNames.clear();
    return s.axes.Load(json, origin);
}

bool Input::LoadDefaultAxes() {
    return S().axes.LoadFile("settings/input.json");
}

bool Input::GetKey(KeyCode key) {
    SampleIfNeeded();
    // None and Count are not keys and are turned away before the bits are indexed.
    return key != KeyCode::None && key != KeyCode::Count && S().held[K(key)];
}
bool Input::GetKeyDown(KeyCode key) {
    SampleIfNeeded();
    return key != KeyCode::None && key != KeyCode::Count && S().downs[K(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    SampleIfNeeded();
    return key != KeyCode::None && key != KeyCode::Count && S().ups[K(key)];
}
bool Input::GetKey(std::string_view name) {
    auto k = KeyByName(name);
    return k && GetKey(*k);
}
bool Input::GetKeyDown(std::string_view name) {
    auto k = KeyByName(name);
    return k && GetKeyDown(*k);
}
bool Input::anyKey() {
    SampleIfNeeded();
    return S().held.any();
}
bool Input::anyKeyDown() {
    SampleIfNeeded();
    return S().downs.any();
}

float Input::GetAxis(std::string_view name) {
    SampleIfNeeded();
    State& s = S();
    // An override answers first, so its name needs no entry in the table and is not reported as
    // missing.
    if (auto it = s.axisOverrides.find(name); it != s.axisOverrides.end()) return it->second;
    auto v = s.axes.Value(name, false);
    if (!v) ReportOnce("Input axis", name);
    return v.value_or(0.0f);
}

float Input::GetAxisRaw(std::string_view name) {
    SampleIfNeeded();
    State& s = S();
    if (auto it = s.axisOverrides.find(name); it != s.axisOverrides.end()) return it->second;
    auto v = s.axes.Value(name, true);
    if (!v) ReportOnce("Input axis", name);
    return v.value_or(0.0f);
}

namespace {

// held / down / up of a named button: its positive keys.
bool ButtonState(std::string_view name, int which) {
    SampleIfNeeded();
    State& s = S();
    if (auto it = s.buttonOverrides.find(name); it != s.buttonOverrides.end()) {
        const OverrideButton& b = it->second;
        // Overrides carry no press events, so the edges come from comparing this sample with the
        // one before.
        return which == 0 ? b.held : which == 1 ? (b.held && !b.prev) : (!b.held && b.prev);
    }
    const KeyBits& bits = which == 0 ? s.held : which == 1 ? s.downs : s.ups;
    auto keys = s.axes.PositiveKeys(name);
    if (!keys) {
        ReportOnce("Input button", name);
        return false;
    }
    // One matching key is enough. A name with only stick or mouse entries gives an empty list and
    // reads false without a message.
    for (KeyCode k : *keys)
        if (bits[K(k)]) return true;
    return false;
}

}  // namespace

bool Input::GetButton(std::string_view name) {
    return ButtonState(name, 0);
}
bool Input::GetButtonDown(std::string_view name) {
    return ButtonState(name, 1);
}
bool Input::GetButtonUp(std::string_view name) {
    return ButtonState(name, 2);
}

bool Input::HasAxis(std::string_view name) {
    EnsureAxes();
    return S().axes.Has(name);
}

// Samples first; otherwise the next read in this frame could sample and overwrite the zeros.
void Input::ResetInputAxes() {
    SampleIfNeeded();
    S().axes.ResetValues();
}

Vector3 Input::mousePosition() {
    SampleIfNeeded();
    Vector2 p = S().mousePosition;
    return {p.x, p.y, 0};
}
Vector2 Input::mouseScrollDelta() {
    SampleIfNeeded();
    return S().scroll;
}
bool Input::mousePresent() {
    SampleIfNeeded();
    return S().mousePresent;
}
bool Input::GetMouseButton(int b) {
    // Adds the button number to Mouse0, which relies on the three mouse key codes being
    // consecutive.
    return b >= 0 && b < 3 && GetKey(static_cast<KeyCode>(K(KeyCode::Mouse0) + b));
}
bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < 3 && GetKeyDown(static_cast<KeyCode>(K(KeyCode::Mouse0) + b));
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < 3 && GetKeyUp(static_cast<KeyCode>(K(KeyCode::Mouse0) + b));
}

int Input::touchCount() {
    SampleIfNeeded();
    return static_cast<int>(S().touches.size());
}
// An index out of range gives a default Touch, whose phase is Began, so compare the index with
// touchCount first.
Touch Input::GetTouch(int index) {
    SampleIfNeeded();
    const auto& t = S().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}
// The reference is to the shared list, whose contents are replaced by the next sample; copy it to
// keep touches across frames.
const std::vector<Touch>& Input::touches() {
    SampleIfNeeded();
    return S().touches;
}
bool Input::touchSupported() {
    return S().raw.touchSupported;
}
bool Input::mouseAsTouch() {
    return S().mouseAsTouch;
}
void Input::SetMouseAsTouch(bool on) {
    S().mouseAsTouch = on;
}

Vector3 Input::acceleration() {
    SampleIfNeeded();
    State& s = S();
    if (s.raw.hasAccelerometer) return s.raw.acceleration;
    if (!s.axes.Has("Tilt")) return {0, 0, -1};
    // The clamp keeps the vector at length 1 g: a tilt of 0.6 gives (0.6, 0, -0.8).
    float x = Mathf::Clamp(s.axes.Value("Tilt", false).value_or(0.0f), -1.0f, 1.0f);
    return {x, 0, -std::sqrt(std::max(0.0f, 1.0f - x * x))};
}
bool Input::hasAccelerometer() {
    return S().raw.hasAccelerometer;
}

bool Input::gamepadConnected() {
    return S().raw.gamepad;
}
std::string Input::gamepadName() {
    return S().raw.gamepad ? S().raw.gamepadName : std::string();
}
float Input::GetGamepadAxis(GamepadAxis axis) {
    SampleIfNeeded();
    int i = static_cast<int>(axis);
    return i >= 0 && i < kGamepadAxisCount ? S().gamepadAxes[i] : 0.0f;
}

const std::string& Input::inputString() {
    SampleIfNeeded();
    return S().text;
}

void Input::SetOnScreenKeyboard(bool visible) {
    S().keyboardRequested = visible;
}
bool Input::onScreenKeyboardRequested() {
    return S().keyboardRequested;
}

}  // namespace engine
