// Route furniture that the race code reads: checkpoints (speed traps and time checkpoints) under the
// race manager's checkpoint container, the grid's spawn points, and brake zones for the AI.
// None of them acts on its own; racers and the AI read them from their trigger handlers.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Core.h"

namespace Vorn {

// A trigger volume across the track.
class Checkpoint : public engine::Component {
    ENGINE_COMPONENT(Checkpoint)
  public:
    // Speed traps count only in speed-trap races, time checkpoints only in checkpoint races.
    enum class CheckpointType : int32_t { Speedtrap = 0, TimeCheckpoint = 1 };

    CheckpointType checkpointType = CheckpointType::Speedtrap;
    float timeToAdd = 10;  // seconds added to a racer's clock at a time checkpoint

    void Reflect(engine::Reflector& r) override;
};

}  // namespace Vorn

ENGINE_ENUM_NAMES(Vorn::Checkpoint::CheckpointType, "Speedtrap", "TimeCheckpoint")

// Marks the parent of the checkpoints; the race manager's checkpoint container points at it.
class CheckpointContainer : public engine::Component {
    ENGINE_COMPONENT(CheckpointContainer)
};

// The parent of the grid's spawn points. Spawning walks the container's child nodes; the list here
// is the scene file's own record of them, which spawning does not read.
class SpawnpointContainer : public engine::Component {
    ENGINE_COMPONENT(SpawnpointContainer)
  public:
    std::vector<engine::Ref<engine::Transform>> spawnpoints;
    engine::Color spawnpointColor{1, 0, 0, 0.5f};  // for a debug view only

    void Reflect(engine::Reflector& r) override;
};

// A trigger volume before a corner: an AI racer inside it brakes down to `targetSpeed`.
class Brakezone : public engine::Component {
    ENGINE_COMPONENT(Brakezone)
  public:
    float targetSpeed = 50;  // in the vehicle controller's speed unit (mph or km/h)

    void Reflect(engine::Reflector& r) override;
};
