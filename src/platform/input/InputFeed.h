#pragma once

#include <string>
#include <string_view>

#include "platform/input/Input.h"

namespace engine {

// Where device state comes from: the SDL backend writes here when windowed, tests and headless
// scripts write here directly. Changes are picked up at the next sample (the start of a frame),
// so a press and release between two frames still counts as one "down" and one "up".
// Positions are pixels with the origin at the bottom-left.
class InputFeed {
  public:
    static void SetKey(KeyCode key, bool down);
    static void Press(KeyCode key) { SetKey(key, true); }
    static void Release(KeyCode key) { SetKey(key, false); }

    static void MoveMouse(Vector2 position);  // absolute; adds to the frame's mouse movement
    static void SetMousePresent(bool present);
    static void SetMouseButton(int button, bool down);
    static void Scroll(Vector2 delta);

    static void SetTouchSupported(bool supported);
    static void TouchDown(int fingerId, Vector2 position);
    static void TouchMove(int fingerId, Vector2 position);
    static void TouchUp(int fingerId, Vector2 position, bool canceled = false);
    static void TouchUp(int fingerId);  // where it last was

    static void SetGamepadConnected(bool connected, std::string name = "Gamepad");
    static void SetGamepadButton(int index, bool down);  // 0..19, Xbox numbering (see KeyCode)
    static void SetGamepadAxis(GamepadAxis axis, float value);

    // In g. Once set, the device counts as having an accelerometer.
    static void SetAcceleration(Vector3 g);
    static void ClearAcceleration();

    static void AddText(std::string_view utf8);

    // Scripts that drive a racer without devices (the AI-only race, tests) can pin a named axis
    // or button to a value; reads return it until cleared.
    static void OverrideAxis(const std::string& name, float value);
    static void OverrideButton(const std::string& name, bool held);
    static void ClearOverrides();
};

// The name tests and race scripts use for the same thing.
using ScriptedInput = InputFeed;

}  // namespace engine
