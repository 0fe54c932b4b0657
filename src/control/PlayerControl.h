// The player's rider. Every frame it reads the active device (keyboard or gamepad through the
// input manager's names, or the phone's on-screen buttons and tilt), shapes the readings into
// throttle, brake, steering and nitro, and writes them into the bike. It also forwards pause and
// respawn requests to the race manager. The race side swaps it with the AI rider on the same bike
// (finish, knockout, automatic time trial) by enabling one and disabling the other.
#pragma once

#include "platform/core/Core.h"
#include "race/RaceHooks.h"

class Motorbike_Controller;
class VehicleController;

class PlayerControl : public engine::Component, public PlayerDriver {
    ENGINE_COMPONENT(PlayerControl)
  public:
    // Desktop reads keyboard or gamepad; Mobile reads the on-screen controls; Automatic reads the
    // on-screen controls on a touch-first device (phone, tablet) and keyboard or gamepad elsewhere.
    enum class InputTypes { Desktop = 0, Mobile = 1, Automatic = 2 };
    enum class MobileSteerType { TiltToSteer = 0, TouchSteer = 1 };

    static constexpr const char* kAutoAccelerationKey = "AutoAcceleration";
    // Seconds a respawned player passes through the other racers.
    static constexpr float kRespawnIgnoreCollision = 3;

    InputTypes inputType = InputTypes::Automatic;
    engine::Ref<Motorbike_Controller> bike_controller;  // the bike driven, found at creation; empty on a car
    MobileSteerType mobileSteerType = MobileSteerType::TiltToSteer;  // set by the mobile control manager
    bool autoAcceleration = false;  // full throttle all the time (stored choice)

    // Writes the inputs into the vehicle (bike or car). Braking always cuts the throttle; a
    // motorbike has no handbrake, so there that value is dropped.
    void SendInputs(float accel, float brake, float steer, float handbrake, bool nitro);
    // Asks the race manager to put the player back at the last route node passed.
    void Respawn();
    // Gives the bike to the AI rider (control/RacerDrivers.cpp).
    void HandOverToAI() override;

    // The vehicle driven: the racer's bike or car controller, or null.
    VehicleController* Vehicle() const;

    // Whether this frame reads the on-screen controls (Mobile, or Automatic on a touch-first device).
    bool UsesMobileControls() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void Reflect(engine::Reflector& r) override;

  private:
    void DesktopControl();
    void GamepadControl();
    void KeyboardControl();
    void MobileControl();
    void TogglePause();
};

ENGINE_ENUM_NAMES(PlayerControl::InputTypes, "Desktop", "Mobile", "Automatic")
ENGINE_ENUM_NAMES(PlayerControl::MobileSteerType, "TiltToSteer", "TouchSteer")
