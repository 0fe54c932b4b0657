#include "replay/ReplayManager.h"

#include "platform/physics/Rigidbody.h"
#include "progress/Statistics.h"
#include "race/RaceManager.h"
#include "vehicle/Skidmark.h"
#include "vehicle/VehicleController.h"

ENGINE_REGISTER_COMPONENT(ReplayManager)

// The frame lists are the race's own recording, made while it runs; they are not scene settings.
void ReplayManager::Racer::Reflect(engine::Reflector& r) {
    engine::Field(r, "racer", racer);
    engine::Field(r, "carController", carController);
    engine::Field(r, "motorbikeController", motorbikeController);
    engine::Field(r, "motorbikeChassis", motorbikeChassis);
}

void ReplayManager::Awake() {
    instance = this;
    replayState = ReplayState::NONE;
}

void ReplayManager::GetRacersAndStartRecording(const std::vector<Vorn::Statistics*>& allRacers) {
    if (racers.size() > allRacers.size()) racers.resize(allRacers.size());
    for (size_t i = 0; i < racers.size(); ++i) {
        Racer& r = racers[i];
        Vorn::Statistics* stats = allRacers[i];
        r.racer = stats ? stats->transform() : nullptr;
        r.carController = stats ? stats->GetComponent<Car_Controller>() : nullptr;
        r.motorbikeController = stats ? stats->GetComponent<Motorbike_Controller>() : nullptr;
        VehicleController* vehicle = stats ? stats->GetComponent<VehicleController>() : nullptr;
        r.motorbikeChassis = vehicle ? vehicle->ChassisNode() : nullptr;
    }
    replayState = ReplayState::Recording;
}

void ReplayManager::StartRecording(const std::vector<RaceEntrant*>& allRacers) {
    std::vector<Vorn::Statistics*> stats;
    stats.reserve(allRacers.size());
    for (RaceEntrant* racer : allRacers) stats.push_back(dynamic_cast<Vorn::Statistics*>(racer));
    GetRacersAndStartRecording(stats);
}

std::vector<engine::GameObject*> ReplayManager::StartPlayback() {
    replayState = ReplayState::Playing;
    std::vector<engine::GameObject*> moved;
    for (const Racer& r : racers)
        if (r.racer) moved.push_back(r.racer->gameObject());
    return moved;
}

void ReplayManager::StopRecording() {
    replayState = ReplayState::NONE;
    TotalFrames = GetTotalFrames();
}

int ReplayManager::GetTotalFrames() const {
    return racers.empty() ? 0 : static_cast<int>(racers[0].vehicleState.size());
}

size_t ReplayManager::RecordingBytes() const {
    size_t bytes = racers.capacity() * sizeof(Racer);
    for (const Racer& r : racers) bytes += r.vehicleState.ByteSize() + r.motorbikeChassisState.ByteSize();
    return bytes;
}

bool ReplayManager::PlaysBackChassis(const engine::GameObject& racer) const {
    if (replayState != ReplayState::Playing) return false;
    for (const Racer& r : racers)
        if (r.racer && r.motorbikeChassis && r.racer->gameObject() == &racer) return true;
    return false;
}

void ReplayManager::FixedUpdate() {
    if (replayState == ReplayState::Recording)
        RecordStep();
    else if (replayState == ReplayState::Playing)
        PlaybackStep();
}

// Every racer's motion is recorded, with the inputs of its vehicle (a car's handbrake included). A
// racer without a vehicle controller keeps its motion with no inputs rather than dropping out of
// the replay.
void ReplayManager::RecordStep() {
    for (Racer& r : racers) {
        engine::Transform* t = r.racer.get();
        if (!t) continue;
        engine::Vector3 velocity, spin;
        if (auto* body = t->gameObject()->GetComponent<engine::Rigidbody>()) {
            velocity = body->velocity();
            spin = body->angularVelocity();
        }
        VehicleController::Inputs in;  // a motorbike's handbrake stays 0
        if (auto* vehicle = t->gameObject()->GetComponent<VehicleController>()) in = vehicle->GetInputs();
        r.vehicleState.emplace_back(t->position(), t->rotation(), velocity, spin, in.throttle, in.brake,
                                    in.handbrake, in.steer);
        if (engine::Transform* chassis = r.motorbikeChassis.get())
            r.motorbikeChassisState.push_back(
                MotorbikeChassisState{t->rotation().Inverse() * chassis->rotation()});
    }
}

// Backwards playback never goes below frame 0: a step that would pass the start stops on frame 0,
// where the rule for the start (normal speed, forwards) takes over.
void ReplayManager::PlaybackStep() {
    const int frames = GetTotalFrames();
    if (frames <= 0 || TotalFrames <= 0) return;
    CurrentFrame += PlaybackSpeed;
    if (CurrentFrame < 0) CurrentFrame = 0;
    if (CurrentFrame <= 2) AdjustPlaybackSpeed(1);
    for (Racer& r : racers) {
        if (CurrentFrame < frames - 1)
            ApplyFrame(r, CurrentFrame, PlaybackSpeed == 1);
        else
            RestartReplay();
    }
    ReplayPercent = static_cast<float>(CurrentFrame) / static_cast<float>(TotalFrames);
}

void ReplayManager::ApplyFrame(Racer& r, int frame, bool normalSpeed) {
    engine::Transform* t = r.racer.get();
    if (!t || frame >= static_cast<int>(r.vehicleState.size())) return;
    const VehicleState f = r.vehicleState[static_cast<size_t>(frame)];
    if (auto* body = t->gameObject()->GetComponent<engine::Rigidbody>())
        SetVehicleStateFromReplayFrame(body, f.Position, f.Rotation, f.Velocity, f.AngularVelocity,
                                       f.Throttle, f.Brake, f.Handbrake, f.Steer, normalSpeed);
    else
        t->SetPositionAndRotation(f.Position, f.Rotation);
    engine::Transform* chassis = r.motorbikeChassis.get();
    if (!chassis || frame >= static_cast<int>(r.motorbikeChassisState.size())) return;
    // The recorded rotation is relative to the vehicle; the chassis may sit deeper in its hierarchy,
    // so it is turned through its parent's rotation relative to the vehicle, which the move of the
    // vehicle itself (perhaps still pending in the physics step) does not change.
    engine::Quaternion relative = r.motorbikeChassisState[static_cast<size_t>(frame)].chassisRot;
    engine::Transform* parent = chassis->parent();
    engine::Quaternion parentInVehicle =
        parent ? t->rotation().Inverse() * parent->rotation() : t->rotation().Inverse();
    chassis->SetLocalRotation(parentInVehicle.Inverse() * relative);
}

void ReplayManager::SetVehicleStateFromReplayFrame(engine::Rigidbody* rigid, engine::Vector3 Pos,
                                                   engine::Quaternion Rot, engine::Vector3 Vel,
                                                   engine::Vector3 aVel, float Throttle, float Brake,
                                                   float Handbrake, float Steer, bool normalSpeed) {
    if (!rigid) return;
    if (normalSpeed) {
        rigid->MovePosition(Pos);
        rigid->MoveRotation(Rot);
    } else {
        rigid->transform()->SetPositionAndRotation(Pos, Rot);
    }
    // The flag goes first: a kinematic body takes no velocity, so coming back to normal speed from a
    // fast one the frame's velocities would otherwise be lost for a step.
    rigid->SetKinematic(!normalSpeed);
    rigid->SetVelocity(Vel);
    rigid->SetAngularVelocity(aVel);
    if (auto* vehicle = rigid->GetComponent<VehicleController>()) {
        VehicleController::Inputs in = vehicle->GetInputs();
        in.throttle = Throttle;
        in.brake = Brake;
        in.steer = Steer;
        in.handbrake = Handbrake;  // motorbikes have none and ignore it
        vehicle->SetInputs(in);
    }
}

void ReplayManager::ViewReplay() {
    if (TotalFrames <= 0) return;
    if (auto* cameras = FindHook<RaceCameraDirector>(*scene())) cameras->ActivateCinematicCamera();
    DisableInputs();
    if (RaceManager* rm = RaceManager::instance.get()) rm->SwitchRaceState(RaceManager::RaceState::Replay);
    replayState = ReplayState::Playing;
    if (CurrentFrame <= 2) ResetRaceValues();
}

void ReplayManager::DisableInputs() {
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) return;
    for (const Racer& r : racers)
        if (r.racer) rm->DisableRacerInput(r.racer->gameObject());
}

void ReplayManager::ResetRaceValues() {
    if (auto* marks = scene()->FindObjectOfType<Skidmark>()) marks->ClearSkidmarks();
}

void ReplayManager::RestartReplay() {
    if (auto* hud = FindHook<RaceHud>(*scene())) hud->StartScreenFadeOut(0.3f);
    ResetRaceValues();
    CurrentFrame = 0;
}

void ReplayManager::AdjustPlaybackSpeed(int s) {
    PlaybackSpeed = s == PlaybackSpeed ? 1 : s;
    if (engine::Time::timeScale() < 1) engine::Time::SetTimeScale(1);
}

void ReplayManager::PauseReplay() {
    if (PlaybackSpeed == 0) {
        PlaybackSpeed = 1;
        engine::Time::SetTimeScale(1);
    } else {
        PlaybackSpeed = 0;
        engine::Time::SetTimeScale(0);
    }
}

void ReplayManager::ExitReplay() {
    if (RaceManager* rm = RaceManager::instance.get()) rm->SwitchRaceState(RaceManager::RaceState::Complete);
    AdjustPlaybackSpeed(1);
}

void ReplayManager::Reflect(engine::Reflector& r) {
    engine::Field(r, "replayState", replayState);
    engine::Field(r, "racers", racers);
    engine::Field(r, "CurrentFrame", CurrentFrame);
    engine::Field(r, "TotalFrames", TotalFrames);
    engine::Field(r, "ReplayPercent", ReplayPercent);
    engine::Field(r, "PlaybackSpeed", PlaybackSpeed);
}
