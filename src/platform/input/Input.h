#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/math/Vector.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen, in pixels with the origin at the bottom-left and y up.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // since the last frame
    float deltaTime = 0;    // s since the touch last moved or began
    TouchPhase phase = TouchPhase::Began;
    bool fromMouse = false;  // the left mouse button standing in for a finger
};

// Axes of the first game controller. Sticks read -1..1 with x right and y UP; triggers 0..1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
inline constexpr int kGamepadAxisCount = static_cast<int>(GamepadAxis::Count);

// What the game reads. Every value holds for the whole frame: devices are sampled once, at the
// start of the frame (or at the first read of a frame when nothing sampled it yet, as in tests),
// so a key is "down" in exactly one frame however often it is asked.
class Input {
  public:
    // Physical keys, mouse buttons (Mouse0..2) and gamepad buttons (JoystickButton0..19).
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);  // went down since the last frame
    static bool GetKeyUp(KeyCode key);
    // By name ("left shift", "joystick button 7"); an unknown name logs once and reads false.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool anyKey();
    static bool anyKeyDown();
    // Raw buttons 0..19 of the first game controller (Xbox numbering, see KeyCode).
    static bool GetJoystickButton(int index) { return GetKey(JoystickButton(index)); }

    // Named axes and buttons from the input table (assets/settings/input.json). Keys ramp towards
    // their target at `sensitivity` units a second and fall back at `gravity`; sticks and mouse
    // are read as they are, past the dead zone. Several entries with one name: the largest wins.
    // An unknown name logs once and reads 0 / false.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);  // -1, 0 or 1 for keys, no smoothing
    static bool GetButton(std::string_view name);    // a positive key of the name is held
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static bool HasAxis(std::string_view name);
    // Every smoothed axis back to 0 at once (after a pause menu, for example).
    static void ResetInputAxes();

    static Vector3 mousePosition();  // pixels, origin bottom-left
    static Vector2 mouseScrollDelta();
    static bool mousePresent();
    static bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // Fingers, plus the left mouse button as a finger while mouseAsTouch is on (the desktop
    // stands in for the phone this way).
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    // A touch screen is the main way in (a phone or tablet), not a desktop with a mouse.
    static bool touchSupported();
    static bool mouseAsTouch();
    static void SetMouseAsTouch(bool on);
    static constexpr int kMouseFingerId = -1;

    // The accelerometer in units of g (device axes, x towards the right edge in landscape). On a
    // machine without one, the "Tilt" axis stands in: x = Tilt, z = -sqrt(1 - x*x) (lying flat).
    static Vector3 acceleration();
    static bool hasAccelerometer();

    static bool gamepadConnected();
    static std::string gamepadName();
    static float GetGamepadAxis(GamepadAxis axis);

    // Text typed since the last frame (UTF-8); '\b' for backspace, '\n' for return.
    static const std::string& inputString();
    // Phones show their keyboard when asked; the request is kept so that tests can see it.
    static void SetOnScreenKeyboard(bool visible);
    static bool onScreenKeyboardRequested();

    // The axis table: replaces every axis with the table in `json` (see input.json). `origin`
    // names the file in error messages. Entries that are wrong are logged and skipped.
    static bool LoadAxes(std::string_view json, const std::string& origin);
    // Reads assets/settings/input.json (done on first use).
    static bool LoadDefaultAxes();

    // Samples the devices for the current frame (the engine's input service calls this first
    // thing in a frame; reads do it themselves when it has not happened yet).
    static void Sample();
    // Everything released, no touches, no overrides, axes reloaded on next use (tests).
    static void Reset();
};

}  // namespace engine
