/*
 * Records a vehicle's motion, inputs and chassis lean once per physics step, and on a ghost copy
 * feeds the same frames back through the rigidbody and vehicle controller. Two flags drive it:
 * FixedUpdate appends a frame while recording and applies the next one while playing. StartGhost
 * turns a copy from the first mode to the second, and Playback destroys the object when the frames
 * run out. Chassis frames sit in a list of their own, reached through a start offset.
 */
#include "replay/GhostVehicle.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "progress/ProgressTracker.h"
#include "progress/Statistics.h"
#include "vehicle/VehicleController.h"
#include "vehicle/Wheels.h"

ENGINE_REGISTER_COMPONENT(GhostVehicle)

void GhostVehicle::Start() {
    if (auto* vehicle = GetComponent<VehicleController>()) motorbikeChassis = vehicle->ChassisNode();
    CurrentFrame = 0;
}

void GhostVehicle::FixedUpdate() {
    if (record) Record();
    if (play) Playback();
}

// Motion and chassis are sampled in the same step, so frame i of the lap pairs with chassis entry
// chassisStateStart + i. Without a rigidbody the velocities stay at their defaults.
void GhostVehicle::Record() {
    engine::Transform* t = transform();
    engine::Vector3 velocity, spin;
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        velocity = body->velocity();
        spin = body->angularVelocity();
    }
    // A motorbike has no handbrake and reports 0 for it.
    VehicleController::Inputs in;
    if (auto* vehicle = GetComponent<VehicleController>()) in = vehicle->GetInputs();
    vehicleState.emplace_back(t->position(), t->rotation(), velocity, spin, in.throttle, in.brake,
                              in.handbrake, in.steer);
    // Kept relative to the vehicle, so Playback can put the lean back on whatever rotation the
    // ghost has.
    if (engine::Transform* chassis = motorbikeChassis.get())
        motorbikeChassisState.push_back(MotorbikeChassisState{t->rotation().Inverse() * chassis->rotation()});
}

// Of N frames the ghost plays frames 1 to N - 2 and is gone on the step that would play N - 1.
void GhostVehicle::Playback() {
    CurrentFrame += 1;
    // The size becomes an int before the subtraction, so an empty list gives -1 and the ghost goes
    // on its first step. With 5 frames it plays 1, 2 and 3, and is destroyed when CurrentFrame
    // reaches 4.
    if (CurrentFrame >= static_cast<int>(vehicleState.size()) - 1) {
        play = false;
        engine::Destroy(gameObject());
        return;
    }
    ApplyFrame(vehicleState[static_cast<size_t>(CurrentFrame)]);
    // With a lap that began at chassis entry 300, frame 20 takes entry 320. An index outside the
    // list leaves the chassis as it is.
    const int chassisFrame = chassisStateStart + CurrentFrame;
    if (engine::Transform* chassis = motorbikeChassis.get())
        if (chassisFrame >= 0 && chassisFrame < static_cast<int>(motorbikeChassisState.size()))
            chassis->SetRotation(transform()->rotation() *
                                 motorbikeChassisState[static_cast<size_t>(chassisFrame)].chassisRot);
}

void GhostVehicle::ApplyFrame(const VehicleState& frame) {
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        // Must come before the velocities, since a kinematic body takes none.
        body->SetKinematic(false);
        body->MovePosition(frame.Position);
        body->MoveRotation(frame.Rotation);
        body->SetVelocity(frame.Velocity);
        body->SetAngularVelocity(frame.AngularVelocity);
    } else {
        transform()->SetPositionAndRotation(frame.Position, frame.Rotation);
    }
    if (auto* vehicle = GetComponent<VehicleController>()) {
        vehicle->SetControllable(true);
        // Starts from the current inputs so that anything the frame doesn't carry keeps its value.
        VehicleController::Inputs in = vehicle->GetInputs();
        in.throttle = frame.Throttle;
        in.brake = frame.Brake;
        in.handbrake = frame.Handbrake;
        in.steer = frame.Steer;
        vehicle->SetInputs(in);
    }
}

void GhostVehicle::StartGhost() {
    // Recording has to stop here: with both flags set, every step would add a frame as it played
    // one, and the end would keep moving away.
    record = false;
    play = true;
    for (auto* stats : GetComponentsInChildren<Vorn::Statistics>(true)) engine::DestroyImmediate(stats);
    for (auto* tracker : GetComponentsInChildren<ProgressTracker>(true)) engine::DestroyImmediate(tracker);
    for (auto* source : GetComponentsInChildren<engine::AudioSource>(true)) source->mute = true;
    for (auto* particles : GetComponentsInChildren<engine::ParticleSystem>(true))
        particles->gameObject()->SetActive(false);
    for (auto* wheel : GetComponentsInChildren<Wheels>(true)) wheel->SetEnabled(false);
    // LiveRacerPart is a plain interface, not a component, so switching the part off needs the
    // cast.
    for (auto* part : GetComponentsInChildren<LiveRacerPart>(true))
        if (auto* c = dynamic_cast<engine::Component*>(part)) c->SetEnabled(false);
    if (auto* vehicle = GetComponent<VehicleController>())
        if (engine::GameObject* lights = vehicle->BrakeLights()) {
            engine::Destroy(lights);
            vehicle->ClearBrakeLights();
        }
}

void GhostVehicle::Reflect(engine::Reflector& r) {
    engine::Field(r, "vehicleState", vehicleState);
    engine::Field(r, "vehicleStateCache", vehicleStateCache);
    engine::Field(r, "motorbikeChassisState", motorbikeChassisState);
    engine::Field(r, "chassisStateStart", chassisStateStart);
    engine::Field(r, "chassisStateCacheStart", chassisStateCacheStart);
    engine::Field(r, "motorbikeChassis", motorbikeChassis);
    engine::Field(r, "record", record);
    engine::Field(r, "play", play);
    engine::Field(r, "CurrentFrame", CurrentFrame);
}
