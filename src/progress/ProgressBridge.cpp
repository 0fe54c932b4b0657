/*
 * Forwards requests from racer progress: the vehicle and the ghost are looked up on the racer
 * itself, sound and cameras as hooks in the active scene. Each call looks them up afresh, so
 * nothing is held between calls.
 */
#include "progress/ProgressBridge.h"

#include "race/RaceHooks.h"
#include "race/RaceManager.h"
#include "vehicle/VehicleController.h"

namespace progressbridge {

namespace {

void Play(RaceSound sound) {
    if (RaceAudio* audio = FindHook<RaceAudio>(engine::ActiveScene())) audio->PlayRaceSound(sound);
}

}  // namespace

float VehicleSpeed(const engine::GameObject& racer) {
    if (auto* vehicle = racer.GetComponent<VehicleController>()) return vehicle->DisplaySpeed();
    return 0;
}

bool SetControllable(engine::GameObject& racer, bool on) {
    if (auto* vehicle = racer.GetComponent<VehicleController>()) {
        vehicle->SetControllable(on);
        return true;
    }
    return false;
}

void PlayCheckpointSound() {
    Play(RaceSound::Checkpoint);
}

void PlaySpeedTrapSound() {
    Play(RaceSound::SpeedTrap);
}

void ActivatePlayerCamera() {
    if (auto* cameras = FindHook<RaceCameraDirector>(engine::ActiveScene())) cameras->ActivatePlayerCamera();
}

void GhostLapEnded(RaceManager& race, engine::GameObject& racer, bool firstLap, bool beatLastLap) {
    RaceGhost* ghost = racer.GetComponent<RaceGhost>();
    if (!ghost) return;
    // A first lap, or one that beat the last, caches the ghost's values; any other lap goes back
    // to the cached ones. Clearing comes last, after the ghost vehicle has been created.
    if (firstLap || beatLastLap) {
        ghost->CacheValues();
    } else {
        ghost->UseCachedValues();
    }
    race.CreateGhostVehicle(&racer);
    ghost->ClearValues();
}

void StartGhostRecording(engine::GameObject& racer) {
    if (RaceGhost* ghost = racer.GetComponent<RaceGhost>()) ghost->StartRecording();
}

}  // namespace progressbridge
