/*
 * Turns the active device's readings into one set of vehicle inputs per frame. Update picks the
 * reader, each reader shapes its raw values into the same five inputs, and SendInputs settles
 * throttle against brake before passing them to the racer's vehicle. Axis names, keys and
 * on-screen buttons come from the shared InputManager, so Start switches the component off when
 * there is none. Pause and respawn requests are dropped when there is no RaceManager.
 */
#include "control/PlayerControl.h"

#include "control/InputManager.h"
#include "control/MobileControlManager.h"
#include "platform/input/Input.h"
#include "platform/store/Preferences.h"
#include "progress/Statistics.h"
#include "race/RaceManager.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/VehicleController.h"

ENGINE_REGISTER_COMPONENT(PlayerControl)

void PlayerControl::Awake() {
    bike_controller = GetComponent<Motorbike_Controller>();
}

VehicleController* PlayerControl::Vehicle() const {
    return GetComponent<VehicleController>();
}

void PlayerControl::Start() {
    if (!InputManager::instance) {
        engine::Log::Error(
            "No Input Manager Found! Please Create an Input Manager by going to "
            "Window/Vornworks/RaceComponents");
        SetEnabled(false);
        return;
    }
    // Only the exact text "True" turns it on; any other stored text turns it off, whatever the
    // field held before.
    autoAcceleration = engine::Preferences::GetString(kAutoAccelerationKey) == "True";
    // Automatic counts here even without a touch screen, because UsesMobileControls decides
    // between screen and desktop anew each frame.
    if ((inputType == InputTypes::Mobile || inputType == InputTypes::Automatic) &&
        MobileControlManager::instance)
        MobileControlManager::instance->UpdateControls(*this);
}

bool PlayerControl::UsesMobileControls() const {
    if (inputType == InputTypes::Mobile) return true;
    return inputType == InputTypes::Automatic && engine::Input::touchSupported();
}

void PlayerControl::Update() {
    // The readers below use the instance unchecked, so this test has to come before them every
    // frame.
    if (!InputManager::instance) return;
    if (UsesMobileControls())
        MobileControl();
    else
        DesktopControl();
}

void PlayerControl::DesktopControl() {
    if (InputManager::instance->inputDevice == InputManager::InputDevice::XboxController)
        GamepadControl();
    else
        KeyboardControl();
}

void PlayerControl::GamepadControl() {
    using engine::Input;
    const XboxControllerInput& pad = InputManager::instance->xboxControllerInput;
    float accel =
        autoAcceleration ? 1.0f : engine::Mathf::Clamp(Input::GetAxis(pad.verticalAxis), 0.0f, 1.0f);
    // The gamepad brakes on an axis of its own, so throttle and brake can both be above 0 here;
    // SendInputs resolves that.
    float brake = engine::Mathf::Clamp(Input::GetAxis(pad.negativeVerticalAxis), 0.0f, 1.0f);
    float steer = engine::Mathf::Clamp(Input::GetAxis(pad.horizontalAxis), -1.0f, 1.0f);
    float handbrake = Input::GetButton(pad.handbrakeButton) ? 1.0f : 0.0f;
    bool nitro = Input::GetButton(pad.nitroButton);
    SendInputs(accel, brake, steer, handbrake, nitro);
    if (Input::GetButtonDown(pad.pauseButton)) TogglePause();
    // Held, not pressed: a player stuck in a corner keeps the button down until free.
    if (Input::GetButton(pad.respawnButton)) Respawn();
}

void PlayerControl::KeyboardControl() {
    using engine::Input;
    const KeyboardInput& keys = InputManager::instance->keyboardInput;
    // One axis carries both pedals: 0.6 gives throttle 0.6 and brake 0, -0.4 gives throttle 0 and
    // brake 0.4.
    float vertical = Input::GetAxis(keys.verticalAxis);
    float accel = autoAcceleration ? 1.0f : engine::Mathf::Clamp(vertical, 0.0f, 1.0f);
    float brake = engine::Mathf::Clamp(-vertical, 0.0f, 1.0f);
    float handbrake = engine::Mathf::Clamp(Input::GetAxis(keys.handbrakeAxis), 0.0f, 1.0f);
    float steer = engine::Mathf::Clamp(Input::GetAxis(keys.horizontalAxis), -1.0f, 1.0f);
    bool nitro = Input::GetKey(keys.nitroKey) || Input::GetKey(keys.alternateNitroKey);
    SendInputs(accel, brake, steer, handbrake, nitro);
    if (Input::GetKeyDown(keys.pauseKey) || Input::GetKeyDown(keys.alternatePauseKey)) TogglePause();
    // Acts on the press alone, unlike the gamepad's held button.
    if (Input::GetKeyDown(keys.respawnKey)) Respawn();
}

void PlayerControl::MobileControl() {
    const MobileInput& ui = InputManager::instance->mobileInput;
    float steer = 0;
    if (mobileSteerType == MobileSteerType::TouchSteer) {
        // Opposite pushes cancel: right 0.8 and left 0.3 steer 0.5. If either button is missing,
        // steering stays 0.
        if (ui.steerRight && ui.steerLeft) steer = ui.steerRight->inputValue - ui.steerLeft->inputValue;
    } else {
        // Raw and unclamped: the bike stops at its own steering lock.
        steer = engine::Input::acceleration().x;
    }
    // The layout always has accelerate and brake; without them (a broken HUD) the bike coasts.
    float accel = autoAcceleration ? 1.0f : (ui.accelerate ? ui.accelerate->inputValue : 0.0f);
    float brake = ui.brake ? ui.brake->inputValue : 0.0f;
    float handbrake = ui.handBrake ? ui.handBrake->inputValue : 0.0f;
    // Reads the pressed flag, not the ramped value, so nitro answers a touch without delay.
    bool nitro = ui.nitro && ui.nitro->buttonPressed;
    SendInputs(accel, brake, steer, handbrake, nitro);
}

void PlayerControl::SendInputs(float accel, float brake, float steer, float handbrake, bool nitro) {
    // With automatic acceleration the throttle arrives as 1 every frame, so this is what lets the
    // player slow down.
    if (brake > 0) accel = 0;
    if (VehicleController* vehicle = Vehicle()) vehicle->SetInputs({accel, brake, steer, handbrake, nitro});
}

void PlayerControl::TogglePause() {
    if (RaceManager* race = RaceManager::instance.get()) race->PauseRace();
}

void PlayerControl::Respawn() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    auto* stats = GetComponent<Vorn::Statistics>();
    // The node is null when the racer has no statistics or has none recorded. A held gamepad
    // button repeats this request every frame.
    race->RespawnRacer(transform(), stats ? stats->lastPassedNode.get() : nullptr, kRespawnIgnoreCollision);
}

void PlayerControl::Reflect(engine::Reflector& r) {
    engine::Field(r, "inputType", inputType);
    engine::Field(r, "bike_controller", bike_controller);
    engine::Field(r, "mobileSteerType", mobileSteerType);
    engine::Field(r, "autoAcceleration", autoAcceleration);
}
