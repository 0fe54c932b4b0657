#include "replay/GhostVehicle.h"

#include "platform/audio/AudioSource.h"
#include "progress/ProgressTracker.h"
#include "progress/Statistics.h"

ENGINE_REGISTER_COMPONENT(GhostVehicle)

void GhostVehicle::StartGhost() {
    record = false;
    play = true;
    for (auto* stats : GetComponentsInChildren<Vorn::Statistics>(true)) engine::DestroyImmediate(stats);
    for (auto* tracker : GetComponentsInChildren<ProgressTracker>(true)) engine::DestroyImmediate(tracker);
    for (auto* source : GetComponentsInChildren<engine::AudioSource>(true)) source->mute = true;
}

void GhostVehicle::Reflect(engine::Reflector& r) {
    engine::Field(r, "vehicleState", vehicleState);
    engine::Field(r, "motorbikeChassisState", motorbikeChassisState);
    engine::Field(r, "record", record);
    engine::Field(r, "play", play);
    engine::Field(r, "CurrentFrame", CurrentFrame);
}
