#include "progress/ProgressBridge.h"

#include "race/RaceManager.h"

#if __has_include("vehicle/Motorbike_Controller.h")
#include "vehicle/Motorbike_Controller.h"
#define PROGRESS_HAS_BIKE 1
#endif
#if __has_include("ui/SoundManager.h")
#include "ui/SoundManager.h"
#define PROGRESS_HAS_SOUND 1
#endif
#if __has_include("camera/CameraManager.h")
#include "camera/CameraManager.h"
#define PROGRESS_HAS_CAMERA 1
#endif
#if __has_include("replay/GhostVehicle.h")
#include "replay/GhostVehicle.h"
#define PROGRESS_HAS_GHOST 1
#endif

namespace progressbridge {

float VehicleSpeed(const engine::GameObject& racer) {
#ifdef PROGRESS_HAS_BIKE
    if (auto* bike = racer.GetComponent<Motorbike_Controller>()) return bike->currentSpeed;
#endif
    return 0;
}

bool SetControllable(engine::GameObject& racer, bool on) {
#ifdef PROGRESS_HAS_BIKE
    if (auto* bike = racer.GetComponent<Motorbike_Controller>()) {
        bike->controllable = on;
        return true;
    }
#endif
    return false;
}

void PlayCheckpointSound() {
#ifdef PROGRESS_HAS_SOUND
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayDefaultSound(sound->defaultSounds.checkpointSound);
#endif
}

void PlaySpeedTrapSound() {
#ifdef PROGRESS_HAS_SOUND
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayDefaultSound(sound->defaultSounds.speedTrapSound);
#endif
}

void PlayStartRaceSound() {
#ifdef PROGRESS_HAS_SOUND
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayDefaultSound(sound->defaultSounds.startRaceSound);
#endif
}

void ActivatePlayerCamera() {
#ifdef PROGRESS_HAS_CAMERA
    if (auto* cameras = Vorn::CameraManager::instance.get()) cameras->ActivatePlayerCamera();
#endif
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
#ifdef PROGRESS_HAS_GHOST
    if (GhostVehicle* ghost = racer.GetComponent<GhostVehicle>()) GhostLap(ghost, race, racer, firstLap, beatLastLap);
#else
    (void)race;
    (void)racer;
    (void)firstLap;
    (void)beatLastLap;
#endif
}

void StartGhostRecording(engine::GameObject& racer) {
#ifdef PROGRESS_HAS_GHOST
    if (GhostVehicle* ghost = racer.GetComponent<GhostVehicle>()) ghost->record = true;
#else
    (void)racer;
#endif
}

}  // namespace progressbridge
