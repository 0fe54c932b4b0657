/*
 * Merges touch controls, tilt, keyboard and gamepad into one Move call per frame on the level's
 * vehicle. Start picks the on-screen controls from "ControlType" and looks the vehicle up at the
 * end of the frame. The pedal, steer and brake methods only record state; Update refreshes the
 * steering from tilt or the wheel, lets device input override it, and passes the result on.
 */
#include "levels/InputSystem.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(InputSystem)

using engine::Input;
using engine::KeyCode;
using engine::Mathf::Clamp;

void InputSystem::Reflect(engine::Reflector& r) {
    using engine::Field;
    Field(r, "controller", controller);
    Field(r, "reverseImage", reverseImage);
    Field(r, "steeringWheel", steeringWheel);
    Field(r, "sWheel", sWheel);
    Field(r, "arrowKeys", arrowKeys);
    Field(r, "accelSensibility", accelSensibility);
    Field(r, "accelSmooth", accelSmooth);
}

void InputSystem::Start() {
    StartCoroutine(StartRoutine(), "Start");
}

engine::Routine InputSystem::StartRoutine() {
    auto show = [](const engine::Ref<engine::GameObject>& go, bool on) {
        if (engine::GameObject* g = go.get()) g->SetActive(on);
    };
    switch (engine::Preferences::GetInt("ControlType")) {
        case 0:
            show(sWheel, true);
            show(arrowKeys, false);
            sWheelControl = true;
            break;
        case 1:
            show(sWheel, false);
            show(arrowKeys, true);
            break;
        case 3:
            show(sWheel, false);
            show(arrowKeys, false);
            accelInput = true;
            break;
        default:
            break;
    }
    // The lookup below replaces a controller set earlier; while that field is null, Update sends
    // nothing.
    co_await engine::WaitForEndOfFrame{};
    controller = engine::FindObjectOfType<VehicleController2017>();
    controllType = InputType::Mobile;
}

void InputSystem::Throttle() {
    // The direction is read at the press, so toggling reverse while throttling takes effect at the
    // next Throttle call.
    motorInput = reversing ? -1.0f : 1.0f;
}

void InputSystem::ThrottleRelease() {
    if (controllType == InputType::Mobile) motorInput = 0;
}

void InputSystem::Steer(bool state) {
    const float target = state ? 1.0f : -1.0f;
    // Each call covers a share of the remaining distance: at 0.02 s a frame t is 0.2, so
    // steerInput goes 0, 0.2, 0.36. Getting near full lock at that rate takes repeated calls.
    const float t = engine::Mathf::Clamp01(engine::Time::deltaTime() * 10);
    steerInput = steerInput + (target - steerInput) * t;
}

void InputSystem::SteerRelease() {
    if (controllType == InputType::Mobile) steerInput = 0;
}

void InputSystem::Brake(bool state) {
    handBrake = state;
}

void InputSystem::ToggleReversing() {
    reversing = !reversing;
    if (engine::Image* img = reverseImage.get()) img->sprite = reversing ? reverseOnSprite : reverseOffSprite;
}

bool InputSystem::DeviceInput(float& throttle, float& steer, bool& handbrake) {
    auto key = [](KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b) ? 1.0f : 0.0f; };
    const float kbThrottle = key(KeyCode::UpArrow, KeyCode::W) - key(KeyCode::DownArrow, KeyCode::S);
    const float kbSteer = key(KeyCode::RightArrow, KeyCode::D) - key(KeyCode::LeftArrow, KeyCode::A);
    const bool kbHandbrake = Input::GetKey(KeyCode::Space);
    float padThrottle = 0, padSteer = 0;
    bool padHandbrake = false;
    if (Input::gamepadConnected()) {
        padThrottle = Input::GetGamepadAxis(engine::GamepadAxis::RightTrigger) -
                      Input::GetGamepadAxis(engine::GamepadAxis::LeftTrigger);
        padSteer = Input::GetGamepadAxis(engine::GamepadAxis::LeftX);
        // Small readings count as no input, so a trigger or stick slightly off rest does not
        // override the touch controls.
        if (std::fabs(padThrottle) < 0.05f) padThrottle = 0;
        if (std::fabs(padSteer) < 0.15f) padSteer = 0;
        padHandbrake = Input::GetJoystickButton(0);  // A
    }
    if (kbThrottle == 0 && kbSteer == 0 && !kbHandbrake && padThrottle == 0 && padSteer == 0 && !padHandbrake)
        return false;
    // Keys and pad add up, so W with a full right trigger gives 2 and is held to 1.
    throttle = Clamp(kbThrottle + padThrottle, -1.0f, 1.0f);
    steer = Clamp(kbSteer + padSteer, -1.0f, 1.0f);
    handbrake = kbHandbrake || padHandbrake;
    return true;
}

void InputSystem::Update() {
    VehicleController2017* car = controller.get();
    if (!car) return;
    if (accelInput) {
        // accelSmooth is a time in seconds: 0.5 with a 0.02 s frame blends in 4% of the new
        // reading, while 0 or less takes it whole.
        const float t =
            accelSmooth > 0 ? engine::Mathf::Clamp01(engine::Time::deltaTime() / accelSmooth) : 1.0f;
        curAc = engine::Vector3::Lerp(curAc, Input::acceleration(), t);
        GetAxisH = steerInput = Clamp(curAc.x * accelSensibility, -1.0f, 1.0f);
    }
    // The wheel has the last word on steerInput, over both tilt and Steer.
    if (sWheelControl)
        if (SteeringWheel* wheel = steeringWheel.get()) steerInput = wheel->GetClampedValue();
    float throttle = motorInput, steer = steerInput;
    bool handbrake = handBrake;
    float devThrottle = 0, devSteer = 0;
    bool devHandbrake = false;
    if (DeviceInput(devThrottle, devSteer, devHandbrake)) {
        // Axes are replaced one by one, so steering by key keeps a touch throttle that is held.
        if (devThrottle != 0) throttle = devThrottle;
        if (devSteer != 0) steer = devSteer;
        handbrake = handbrake || devHandbrake;
    }
    car->Move(throttle, steer, handbrake);
}
