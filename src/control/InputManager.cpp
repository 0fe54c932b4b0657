/*
 * Publishes one manager through the shared `instance` and, on frames where autoDetectInputDevice
 * is on, polls the gamepad first and the keyboard second to decide which device is active. The
 * choice favours the gamepad: its input takes over at once, while a key press has to wait until
 * the gamepad is quiet. The Reflect methods bind the settings to text names, and the keyboard and
 * gamepad records share one template for their camera fields.
 */
#include "control/InputManager.h"

#include "platform/input/Input.h"

ENGINE_REGISTER_COMPONENT(InputManager)

namespace {

// The camera controls, under the same names on the keyboard and on the gamepad.
template <class Controls>
void ReflectCameraControls(engine::Reflector& r, Controls& c) {
    // The two records use the same member names with different types: the first four are key codes
    // on the keyboard and strings on the gamepad. A camera control added here must therefore exist
    // in both records.
    engine::Field(r, "switchCamera", c.switchCamera);
    engine::Field(r, "cameraLookLEFT", c.cameraLookLEFT);
    engine::Field(r, "cameraLookRIGHT", c.cameraLookRIGHT);
    engine::Field(r, "cameraLookBACK", c.cameraLookBACK);
    engine::Field(r, "orbitXaxis", c.orbitXaxis);
    engine::Field(r, "orbitYaxis", c.orbitYaxis);
}

}  // namespace

void KeyboardInput::Reflect(engine::Reflector& r) {
    engine::Field(r, "verticalAxis", verticalAxis);
    engine::Field(r, "horizontalAxis", horizontalAxis);
    engine::Field(r, "handbrakeAxis", handbrakeAxis);
    engine::Field(r, "nitroKey", nitroKey);
    engine::Field(r, "alternateNitroKey", alternateNitroKey);
    engine::Field(r, "respawnKey", respawnKey);
    engine::Field(r, "pauseKey", pauseKey);
    engine::Field(r, "alternatePauseKey", alternatePauseKey);
    ReflectCameraControls(r, *this);
}

void XboxControllerInput::Reflect(engine::Reflector& r) {
    engine::Field(r, "verticalAxis", verticalAxis);
    engine::Field(r, "negativeVerticalAxis", negativeVerticalAxis);
    engine::Field(r, "horizontalAxis", horizontalAxis);
    engine::Field(r, "handbrakeButton", handbrakeButton);
    engine::Field(r, "nitroButton", nitroButton);
    engine::Field(r, "respawnButton", respawnButton);
    engine::Field(r, "pauseButton", pauseButton);
    ReflectCameraControls(r, *this);
}

void MobileInput::Reflect(engine::Reflector& r) {
    engine::Field(r, "accelerate", accelerate);
    engine::Field(r, "brake", brake);
    engine::Field(r, "handBrake", handBrake);
    engine::Field(r, "nitro", nitro);
    engine::Field(r, "steerRight", steerRight);
    engine::Field(r, "steerLeft", steerLeft);
}

void InputManager::Awake() {
    // The manager that wakes last is the one readers see.
    instance = this;
    if (dontDestroyOnLoad) engine::DontDestroyOnLoad(gameObject());
}

void InputManager::OnDestroy() {
    // A manager that has already been replaced must not clear its successor's registration when it
    // is destroyed.
    if (instance.get() == this) instance = nullptr;
}

bool InputManager::DetectControllerInput() {
    for (int i = 0; i < kDetectionButtons; ++i)
        if (engine::Input::GetKey(engine::JoystickButton(i))) return true;
    // There is no threshold here: a reading of 0.01 or -0.01 is enough to count.
    for (const char* axis : kDetectionAxes)
        if (engine::Input::GetAxis(axis) != 0.0f) return true;
    return false;
}

void InputManager::SwitchInputDevice() {
    if (inputDevice != InputDevice::XboxController) {
        if (DetectControllerInput()) {
            inputDevice = InputDevice::XboxController;
            engine::Log::Info("Switched to Controller input");
        }
        // The keyboard is already active and the gamepad is silent, so there is nothing left to
        // decide. After a switch to the gamepad, control goes on to the test below, where the same
        // held input blocks a switch back.
        if (inputDevice == InputDevice::Keyboard) return;
    }
    // A key press while the stick is still held is the player resting a hand on the keyboard, not
    // a change of device: only a quiet gamepad hands control back.
    if (!DetectControllerInput() && engine::Input::anyKeyDown()) {
        inputDevice = InputDevice::Keyboard;
        engine::Log::Info("Switched to Keyboard input");
    }
}

void InputManager::Update() {
    if (autoDetectInputDevice) SwitchInputDevice();
}

void InputManager::Reflect(engine::Reflector& r) {
    engine::Field(r, "inputDevice", inputDevice);
    engine::Field(r, "autoDetectInputDevice", autoDetectInputDevice);
    engine::Field(r, "keyboardInput", keyboardInput);
    engine::Field(r, "xboxControllerInput", xboxControllerInput);
    engine::Field(r, "mobileInput", mobileInput);
    engine::Field(r, "dontDestroyOnLoad", dontDestroyOnLoad);
}
