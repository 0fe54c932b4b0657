// The race scene's controls: one mapping record per device the player can race with (keyboard,
// gamepad, the phone's on-screen buttons), which of keyboard and gamepad is active, and the
// automatic switch between them when the player picks up the other device. It reads nothing for the
// racer itself: the player's controller and the player camera read the active device through the
// names kept here. Optional in a race scene: every reader tests that `instance` exists.
#pragma once

#include <string>

#include "control/UIButton.h"
#include "platform/core/Core.h"
#include "platform/input/KeyCode.h"

// Keyboard controls. Axes are the engine's named virtual axes (assets/settings/input.json binds them:
// arrows and WASD, space); keys are physical keys, None for unbound.
struct KeyboardInput {
    std::string verticalAxis = "Vertical";                  // throttle when positive, brake when negative
    std::string horizontalAxis = "Horizontal";              // steering
    std::string handbrakeAxis = "Jump";                     // handbrake 0..1 (no effect on a motorbike)
    engine::KeyCode nitroKey = engine::KeyCode::LeftShift;  // nitro while held
    engine::KeyCode alternateNitroKey = engine::KeyCode::Space;  // nitro while held, under the thumb
    engine::KeyCode respawnKey = engine::KeyCode::Return;        // respawn on press
    engine::KeyCode pauseKey = engine::KeyCode::Escape;          // pause or resume on press
    engine::KeyCode alternatePauseKey = engine::KeyCode::P;      // pause or resume on press
    engine::KeyCode switchCamera = engine::KeyCode::V;           // next camera view
    engine::KeyCode cameraLookLEFT = engine::KeyCode::Q;         // look left while held
    engine::KeyCode cameraLookRIGHT = engine::KeyCode::E;        // look right while held
    engine::KeyCode cameraLookBACK = engine::KeyCode::C;         // look back while held
    std::string orbitXaxis = "Mouse X";                          // orbiting camera, sideways
    std::string orbitYaxis = "Mouse Y";                          // orbiting camera, up and down

    void Reflect(engine::Reflector& r);
};

// Gamepad controls: all names of engine axes or buttons (an SDL game-controller layout).
struct XboxControllerInput {
    std::string verticalAxis = "RT";                      // throttle
    std::string negativeVerticalAxis = "LT";              // brake
    std::string horizontalAxis = "LeftAnalogHorizontal";  // steering
    std::string handbrakeButton = "B";                    // handbrake while held
    std::string nitroButton = "A";                        // nitro while held
    std::string respawnButton = "Y";                      // respawn while held (every frame)
    std::string pauseButton = "Start";                    // pause or resume on press
    std::string switchCamera = "Back";                    // next camera view
    std::string cameraLookLEFT = "LB";                    // look left
    std::string cameraLookRIGHT = "RB";                   // look right
    std::string cameraLookBACK = "RightAnalogueClick";    // look back
    std::string orbitXaxis = "RightAnalogHorizontal";     // orbiting camera, sideways
    std::string orbitYaxis = "RightAnalogVertical";       // orbiting camera, up and down

    void Reflect(engine::Reflector& r);
};

// The on-screen buttons, wired at run time by the mobile control manager; all may be empty.
struct MobileInput {
    engine::Ref<UIButton> accelerate;
    engine::Ref<UIButton> brake;
    engine::Ref<UIButton> handBrake;
    engine::Ref<UIButton> nitro;
    engine::Ref<UIButton> steerRight;
    engine::Ref<UIButton> steerLeft;

    void Reflect(engine::Reflector& r);
};

class InputManager : public engine::Component {
    ENGINE_COMPONENT(InputManager)
  public:
    enum class InputDevice { Keyboard = 0, XboxController = 1 };

    static inline engine::Ref<InputManager> instance;

    InputDevice inputDevice = InputDevice::Keyboard;  // the device the player's controller reads
    bool autoDetectInputDevice = true;                // switch device automatically every frame
    KeyboardInput keyboardInput;
    XboxControllerInput xboxControllerInput;
    MobileInput mobileInput;
    bool dontDestroyOnLoad = false;  // keep the manager alive across scene loads

    // Axes whose movement counts as picking up the gamepad.
    static constexpr const char* kDetectionAxes[] = {"LeftAnalogHorizontal", "LeftAnalogVertical", "Triggers",
                                                     "RightAnalogHorizontal", "RightAnalogVertical"};
    static constexpr int kDetectionButtons = 20;  // raw buttons 0..19 of the first gamepad

    // True while the first gamepad has a button held or a stick or trigger off centre.
    bool DetectControllerInput();
    // One frame of the automatic keyboard/gamepad switch (what Update runs when enabled).
    void SwitchInputDevice();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Reflect(engine::Reflector& r) override;
};

ENGINE_ENUM_NAMES(InputManager::InputDevice, "Keyboard", "XboxController")
