#include "replay/GhostVehicle.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "progress/ProgressTracker.h"
#include "progress/Statistics.h"
#include "vehicle/Motorbike_Controller.h"

ENGINE_REGISTER_COMPONENT(GhostVehicle)

void GhostVehicle::Start() {
    if (auto* bike = GetComponent<Motorbike_Controller>()) motorbikeChassis = bike->chassis;
    CurrentFrame = 0;
}

void GhostVehicle::FixedUpdate() {
    if (record) Record();
    if (play) Playback();
}

void GhostVehicle::Record() {
    engine::Transform* t = transform();
    engine::Vector3 velocity, spin;
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        velocity = body->velocity();
        spin = body->angularVelocity();
    }
    float throttle = 0, brake = 0, steer = 0;
    if (auto* bike = GetComponent<Motorbike_Controller>()) {
        throttle = bike->motorInput;
        brake = bike->brakeInput;
        steer = bike->steerInput;
    }
    vehicleState.emplace_back(t->position(), t->rotation(), velocity, spin, throttle, brake, 0.0f, steer);
    if (engine::Transform* chassis = motorbikeChassis.get())
        motorbikeChassisState.push_back(MotorbikeChassisState{t->rotation().Inverse() * chassis->rotation()});
}

// Of N frames the ghost plays frames 1 to N - 2 and is gone on the step that would play N - 1.
void GhostVehicle::Playback() {
    CurrentFrame += 1;
    if (CurrentFrame >= static_cast<int>(vehicleState.size()) - 1) {
        play = false;
        engine::Destroy(gameObject());
        return;
    }
    ApplyFrame(vehicleState[static_cast<size_t>(CurrentFrame)]);
    if (engine::Transform* chassis = motorbikeChassis.get())
        if (CurrentFrame < static_cast<int>(motorbikeChassisState.size()))
            chassis->SetRotation(transform()->rotation() *
                                 motorbikeChassisState[static_cast<size_t>(CurrentFrame)].chassisRot);
}

void GhostVehicle::ApplyFrame(const VehicleState& frame) {
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->SetKinematic(false);
        body->MovePosition(frame.Position);
        body->MoveRotation(frame.Rotation);
        body->SetVelocity(frame.Velocity);
        body->SetAngularVelocity(frame.AngularVelocity);
    } else {
        transform()->SetPositionAndRotation(frame.Position, frame.Rotation);
    }
    if (auto* bike = GetComponent<Motorbike_Controller>()) {
        bike->controllable = true;
        bike->motorInput = frame.Throttle;
        bike->brakeInput = frame.Brake;
        bike->steerInput = frame.Steer;
    }
}

void GhostVehicle::StartGhost() {
    record = false;
    play = true;
    for (auto* stats : GetComponentsInChildren<Vorn::Statistics>(true)) engine::DestroyImmediate(stats);
    for (auto* tracker : GetComponentsInChildren<ProgressTracker>(true)) engine::DestroyImmediate(tracker);
    for (auto* source : GetComponentsInChildren<engine::AudioSource>(true)) source->mute = true;
}

void GhostVehicle::Reflect(engine::Reflector& r) {
    engine::Field(r, "vehicleState", vehicleState);
    engine::Field(r, "vehicleStateCache", vehicleStateCache);
    engine::Field(r, "motorbikeChassisState", motorbikeChassisState);
    engine::Field(r, "motorbikeChassis", motorbikeChassis);
    engine::Field(r, "record", record);
    engine::Field(r, "play", play);
    engine::Field(r, "CurrentFrame", CurrentFrame);
}
