#include "replay/ReplayManager.h"

#include "platform/physics/Rigidbody.h"
#include "progress/Statistics.h"
#include "vehicle/Motorbike_Controller.h"

ENGINE_REGISTER_COMPONENT(ReplayManager)

void ReplayManager::Racer::Reflect(engine::Reflector& r) {
    engine::Field(r, "racer", racer);
    engine::Field(r, "vehicleState", vehicleState);
    engine::Field(r, "motorbikeChassis", motorbikeChassis);
    engine::Field(r, "motorbikeChassisState", motorbikeChassisState);
}

void ReplayManager::Awake() {
    instance = this;
    replayState = ReplayState::NONE;
}

void ReplayManager::GetRacersAndStartRecording(const std::vector<Vorn::Statistics*>& allRacers) {
    if (racers.size() > allRacers.size()) racers.resize(allRacers.size());
    for (size_t i = 0; i < racers.size(); ++i) {
        Racer& r = racers[i];
        r.racer = allRacers[i] ? allRacers[i]->transform() : nullptr;
        r.motorbikeChassis = nullptr;
        if (allRacers[i])
            if (auto* bike = allRacers[i]->GetComponent<Motorbike_Controller>())
                r.motorbikeChassis = bike->chassis;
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
    if (replayState == ReplayState::Recording) replayState = ReplayState::NONE;
    TotalFrames = GetTotalFrames();
}

int ReplayManager::GetTotalFrames() const {
    return racers.empty() ? 0 : static_cast<int>(racers[0].vehicleState.size());
}

bool ReplayManager::PlaysBackChassis(const engine::GameObject& racer) const {
    if (replayState != ReplayState::Playing) return false;
    for (const Racer& r : racers)
        if (r.racer && r.racer->gameObject() == &racer) return true;
    return false;
}

void ReplayManager::FixedUpdate() {
    if (replayState == ReplayState::Recording)
        RecordStep();
    else if (replayState == ReplayState::Playing)
        PlaybackStep();
}

void ReplayManager::RecordStep() {
    for (Racer& r : racers) {
        engine::Transform* t = r.racer.get();
        if (!t) continue;
        engine::Vector3 velocity, spin;
        if (auto* body = t->gameObject()->GetComponent<engine::Rigidbody>()) {
            velocity = body->velocity();
            spin = body->angularVelocity();
        }
        float throttle = 0, brake = 0, steer = 0;
        if (auto* bike = t->gameObject()->GetComponent<Motorbike_Controller>()) {
            throttle = bike->motorInput;
            brake = bike->brakeInput;
            steer = bike->steerInput;
        }
        r.vehicleState.emplace_back(t->position(), t->rotation(), velocity, spin, throttle, brake, 0.0f,
                                    steer);
        if (engine::Transform* chassis = r.motorbikeChassis.get())
            r.motorbikeChassisState.push_back(
                MotorbikeChassisState{t->rotation().Inverse() * chassis->rotation()});
    }
}

void ReplayManager::PlaybackStep() {
    if (TotalFrames <= 0) return;
    CurrentFrame += PlaybackSpeed;
    if (CurrentFrame >= TotalFrames) CurrentFrame = 0;
    if (CurrentFrame < 0) CurrentFrame = TotalFrames - 1;
    for (Racer& r : racers) {
        engine::Transform* t = r.racer.get();
        if (!t || CurrentFrame >= static_cast<int>(r.vehicleState.size())) continue;
        const VehicleState& f = r.vehicleState[static_cast<size_t>(CurrentFrame)];
        t->SetPositionAndRotation(f.Position, f.Rotation);
    }
    ReplayPercent = static_cast<float>(CurrentFrame) / static_cast<float>(TotalFrames);
}

void ReplayManager::Reflect(engine::Reflector& r) {
    engine::Field(r, "replayState", replayState);
    engine::Field(r, "racers", racers);
    engine::Field(r, "CurrentFrame", CurrentFrame);
    engine::Field(r, "TotalFrames", TotalFrames);
    engine::Field(r, "ReplayPercent", ReplayPercent);
    engine::Field(r, "PlaybackSpeed", PlaybackSpeed);
}
