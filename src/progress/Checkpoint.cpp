/*
 * Registers the route's marker components and names the fields that three of them expose through
 * reflection; CheckpointContainer has no fields, so it needs no Reflect of its own.
 */
#include "progress/Checkpoint.h"

ENGINE_REGISTER_COMPONENT(Vorn::Checkpoint)
ENGINE_REGISTER_COMPONENT(CheckpointContainer)
ENGINE_REGISTER_COMPONENT(SpawnpointContainer)
ENGINE_REGISTER_COMPONENT(Brakezone)

namespace Vorn {

void Checkpoint::Reflect(engine::Reflector& r) {
    engine::Field(r, "checkpointType", checkpointType);
    engine::Field(r, "timeToAdd", timeToAdd);
}

}  // namespace Vorn

void SpawnpointContainer::Reflect(engine::Reflector& r) {
    engine::Field(r, "spawnpoints", spawnpoints);
    engine::Field(r, "spawnpointColor", spawnpointColor);
}

void Brakezone::Reflect(engine::Reflector& r) {
    engine::Field(r, "targetSpeed", targetSpeed);
}
