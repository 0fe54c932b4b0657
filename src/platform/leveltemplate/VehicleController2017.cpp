#include "platform/leveltemplate/VehicleController2017.h"

#include <algorithm>

#include "platform/carphysics/DrivingBehaviour.h"

ENGINE_REGISTER_COMPONENT(VehicleController2017)

using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;

void VehicleController2017::Reflect(engine::Reflector& r) {
    using engine::Field;
    Field(r, "enginePower", enginePower);
    Field(r, "maxSpeed", maxSpeed);
    Field(r, "brakePower", brakePower);
    car.Reflect(r);
    Field(r, "wheelColliders", wheelColliders);
    Field(r, "rigid", rigid);
    Field(r, "centerOfMass", centerOfMass);
    Field(r, "behaviourIndex", behaviourIndex);
    Field(r, "canControl", canControl);
    Field(r, "throttleInput", throttleInput);
    Field(r, "steerInput", steerInput);
    Field(r, "handbrakeInput", handbrakeInput);
    Field(r, "brakeInput", brakeInput);
}

void VehicleController2017::Start() {
    state_ = carphysics::CarState{};
    state_.engineRPM = car.idleRPM;
    if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>()) {
        rigid = body;
        body->SetCenterOfMass(centerOfMass);
        body->SetDrag(0.01f);
        body->SetAngularDrag(0.1f);
        body->SetMaxAngularVelocity(7);
    }
    carphysics::CarPhysics::Wheels wheels;
    if (carphysics::CarPhysics::CollectWheels(wheelColliders, wheels)) physics_.Attach(wheels);
    assists_ = carphysics::DrivingBehaviours::Assists(behaviourIndex);
}

void VehicleController2017::Move(float throttle, float steer, bool handbrake) {
    throttleInput = Clamp(throttle, -1.0f, 1.0f);
    steerInput = Clamp(steer, -1.0f, 1.0f);
    handbrakeInput = handbrake;
}

carphysics::CarSettings VehicleController2017::DriveSettings() const {
    carphysics::CarSettings s = car;
    s.maxEngineTorque = std::max(0.0f, enginePower);
    s.topSpeed = std::max(0.0f, maxSpeed) / 3.6f;
    s.brakeTorque = std::max(0.0f, brakePower);
    return s;
}

void VehicleController2017::FixedUpdate() {
    engine::Rigidbody* body = rigid.get();
    carphysics::CarPhysics::Wheels wheels;
    if (!body || !carphysics::CarPhysics::CollectWheels(wheelColliders, wheels)) return;
    carphysics::CarInputs in;
    if (canControl) {
        in.throttle = Clamp01(throttleInput);
        in.brake = Clamp01(-throttleInput);
        in.steer = steerInput;
        in.handbrake = handbrakeInput ? 1.0f : 0.0f;
        // Off the throttle the car slows as with the engine's braking, so it can be stopped in a bay.
        // Kept below the pedal's reverse threshold, so it never selects reverse.
        const float forward = engine::Vector3::Dot(body->velocity(), transform()->forward());
        if (throttleInput == 0 && forward > 1.0f) in.brake = kCoastBrake;
    }
    // The level's own brake holds even when the driver has no control (a race lost, a level over).
    // The brake pedal reverses a car that stands, so a standing car is held by the handbrake.
    if (brakeInput > 0) {
        const float forward = engine::Vector3::Dot(body->velocity(), transform()->forward());
        in.throttle = 0;
        in.brake = forward > 1.0f ? std::max(in.brake, Clamp01(brakeInput)) : 0.0f;
        in.handbrake = std::max(in.handbrake, Clamp01(brakeInput));
    }
    physics_.Step(*body, wheels, DriveSettings(), in, true, engine::Time::deltaTime(), state_, assists_);
}

void VehicleController2017::Update() {
    if (const engine::Rigidbody* body = rigid.get())
        speed = engine::Vector3::Dot(body->velocity(), transform()->forward()) * 3.6f;
}
