// The level vehicle of the numbered driving levels: the shared car physics driven through one move
// call a frame (throttle -1..1, negative to reverse; steering -1..1; the handbrake), with the three
// figures the upgrades change: the engine's peak torque, the top speed and the brakes' torque.
#pragma once

#include <vector>

#include "platform/carphysics/CarPhysics.h"
#include "platform/carphysics/VehicleControl.h"
#include "platform/core/Core.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

class VehicleController2017 : public carphysics::VehicleControl {
    ENGINE_COMPONENT(VehicleController2017)
  public:
    float enginePower = 320;      // N m at the peak of the torque curve
    float maxSpeed = 100;         // km/h, the limiter
    float brakePower = 2000;      // N m per wheel at full brake
    carphysics::CarSettings car;  // everything else of the car; the three above override it
    // Wheels in the order front left, front right, rear left, rear right.
    std::vector<engine::Ref<engine::WheelCollider>> wheelColliders;
    engine::Ref<engine::Rigidbody> rigid;  // on the same object, taken at start
    engine::Vector3 centerOfMass;
    int behaviourIndex = 4;  // driving-behaviour preset (4 "Arcade": a forgiving car for tight spaces)

    // ---- inputs, written by Move ----
    // throttleInput (VehicleControl): -1..1 here; below 0 it brakes, then reverses from a stop.
    // brakeInput (VehicleControl): 0..1, a brake on top of the driver's that holds a standing car
    // without reversing it (a lost race, a level over).
    bool canControl = true;
    float steerInput = 0;  // -1..1
    bool handbrakeInput = false;
    static constexpr float kCoastBrake = 0.08f;  // share of the brakes off the throttle, rolling forward

    // ---- read-outs ----
    float speed = 0;  // km/h, along the car's heading (negative in reverse)
    const carphysics::CarState& state() const { return state_; }
    // The settings the car drives with this step: `car` with the three figures above.
    carphysics::CarSettings DriveSettings() const;

    void Move(float throttle, float steer, bool handbrake);

    // A level vehicle has no tank to fill.
    float AddFuel(float litres) override { return 0; }
    float FuelAmount() const override { return 0; }
    engine::Rigidbody* VehicleBody() const override {
        return rigid ? rigid.get() : GetComponent<engine::Rigidbody>();
    }

    void Reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    carphysics::CarPhysics physics_;
    carphysics::CarState state_;
    carphysics::CarAssists assists_;
};
