// One recorded physics step of a vehicle, shared by the race replay and the time-trial ghost.
#pragma once

#include "platform/core/Core.h"

struct VehicleState {
    engine::Vector3 Position;
    engine::Quaternion Rotation;
    engine::Vector3 Velocity;         // m/s
    engine::Vector3 AngularVelocity;  // rad/s
    float Throttle = 0;
    float Brake = 0;
    float Handbrake = 0;  // 0 for motorbikes
    float Steer = 0;

    VehicleState() = default;
    VehicleState(engine::Vector3 p, engine::Quaternion r, engine::Vector3 v, engine::Vector3 av, float t,
                 float b, float hb, float s)
        : Position(p),
          Rotation(r),
          Velocity(v),
          AngularVelocity(av),
          Throttle(t),
          Brake(b),
          Handbrake(hb),
          Steer(s) {}

    void Reflect(engine::Reflector& r) {
        engine::Field(r, "Position", Position);
        engine::Field(r, "Rotation", Rotation);
        engine::Field(r, "Velocity", Velocity);
        engine::Field(r, "AngularVelocity", AngularVelocity);
        engine::Field(r, "Throttle", Throttle);
        engine::Field(r, "Brake", Brake);
        engine::Field(r, "Handbrake", Handbrake);
        engine::Field(r, "Steer", Steer);
    }
};

// The chassis's rotation relative to the vehicle, one per recorded step.
struct MotorbikeChassisState {
    engine::Quaternion chassisRot;
    void Reflect(engine::Reflector& r) { engine::Field(r, "chassisRot", chassisRot); }
};
