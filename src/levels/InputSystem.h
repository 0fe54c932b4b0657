// The level vehicle's input: the on-screen layout chosen by "ControlType" (0 the steering wheel,
// 1 the arrow buttons, 3 tilting the phone), the buttons' handlers, and every frame the throttle,
// steering and handbrake handed to the vehicle's Move. On a desktop the keyboard (arrows or W, A,
// S, D, Space for the handbrake) and a gamepad (left stick, triggers, A) drive as well: while one of
// them is used it has the say.
#pragma once

#include <memory>

#include "platform/core/Core.h"
#include "platform/leveltemplate/SteeringWheel.h"
#include "platform/leveltemplate/VehicleController2017.h"
#include "platform/widgets/Widgets.h"

enum class InputType { Keyboard = 0, Mobile = 1 };

class InputSystem : public engine::Component {
    ENGINE_COMPONENT(InputSystem)
  public:
    InputType controllType = InputType::Keyboard;   // Mobile from the start on
    engine::Ref<VehicleController2017> controller;  // found at start
    float motorInput = 0;                           // -1..1, negative when reversing
    float steerInput = 0;                           // -1..1
    bool handBrake = false;
    bool reversing = false;
    engine::Ref<engine::Image> reverseImage;
    std::shared_ptr<engine::Sprite> reverseOffSprite, reverseOnSprite;
    engine::Ref<SteeringWheel> steeringWheel;
    bool sWheelControl = false;
    engine::Ref<engine::GameObject> sWheel;     // the steering-wheel layout
    engine::Ref<engine::GameObject> arrowKeys;  // the arrow-button layout
    float accelSensibility = 10;                // tilt gain
    float accelSmooth = 0.5f;                   // s, tilt smoothing time
    engine::Vector3 curAc;                      // smoothed accelerometer reading, g
    float GetAxisH = 0;                         // last tilt steering
    bool accelInput = false;

    // ---- button handlers ----
    void Throttle();
    void ThrottleRelease();
    void Steer(bool state);
    void SteerRelease();
    void Brake(bool state);
    void ToggleReversing();

    void Reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;

  private:
    engine::Routine StartRoutine();
    // Keyboard and gamepad: true when one of them is in use this frame, with what it asks for.
    static bool DeviceInput(float& throttle, float& steer, bool& handbrake);
};
