#include "progress/ProgressBridge.h"

#include "camera/CameraManager.h"
#include "race/RaceManager.h"
#include "replay/GhostVehicle.h"
#include "ui/SoundManager.h"
#include "vehicle/Motorbike_Controller.h"

namespace progressbridge {

float VehicleSpeed(const engine::GameObject& racer) {
    if (auto* bike = racer.GetComponent<Motorbike_Controller>()) return bike->currentSpeed;
    return 0;
}

bool SetControllable(engine::GameObject& racer, bool on) {
    if (auto* bike = racer.GetComponent<Motorbike_Controller>()) {
        bike->controllable = on;
        return true;
    }
    return false;
}

void PlayCheckpointSound() {
    if (SoundManager* sound = SoundManager::instance.get())
        sound->PlayDefaultSound(sound->defaultSounds.checkpointSound);
}

void PlaySpeedTrapSound() {
    if (SoundManager* sound = SoundManager::instance.get())
        sound->PlayDefaultSound(sound->defaultSounds.speedTrapSound);
}

void PlayStartRaceSound() {
    if (SoundManager* sound = SoundManager::instance.get())
        sound->PlayDefaultSound(sound->defaultSounds.startRaceSound);
}

void ActivatePlayerCamera() {
    if (auto* cameras = Vorn::CameraManager::instance.get()) cameras->ActivatePlayerCamera();
}

namespace {

// The ghost's lap bookkeeping, written against whatever the ghost component offers: it takes part
// only once the ghost and the race manager have their lap operations.
template <class Ghost, class Race>
void GhostLap(Ghost* ghost, Race& race, engine::GameObject& racer, bool firstLap, bool beatLastLap) {
    if constexpr (requires {
                      ghost->CacheValues();
                      ghost->UseCachedValues();
                      ghost->ClearValues();
                      race.CreateGhostVehicle(&racer);
                  }) {
        if (firstLap || beatLastLap) {
            ghost->CacheValues();
        } else {
            ghost->UseCachedValues();
        }
        race.CreateGhostVehicle(&racer);
        ghost->ClearValues();
    } else {
        (void)ghost;
        (void)race;
        (void)racer;
        (void)firstLap;
        (void)beatLastLap;
    }
}

}  // namespace

void GhostLapEnded(RaceManager& race, engine::GameObject& racer, bool firstLap, bool beatLastLap) {
    if (GhostVehicle* ghost = racer.GetComponent<GhostVehicle>())
        GhostLap(ghost, race, racer, firstLap, beatLastLap);
}

void StartGhostRecording(engine::GameObject& racer) {
    if (GhostVehicle* ghost = racer.GetComponent<GhostVehicle>()) ghost->record = true;
}

}  // namespace progressbridge
