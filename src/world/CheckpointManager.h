// A chain of checkpoints to drive through in order. Only the next one is shown, and the player's
// direction indicator points at it; passing it (ChainCheckpoint, on each checkpoint's volume) shows
// the one after. After the last nothing is shown and the indicator keeps its last target.
//
// A level scene listens through onLastCheckpoint (or reads Finished()).
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "world/FlashLight.h"

class CheckpointManager : public engine::Component {
    ENGINE_COMPONENT(CheckpointManager)
  public:
    int currentCheckpoint = 0;  // index into checkpoints
    std::vector<engine::Ref<engine::GameObject>> checkpoints;
    engine::Ref<FlashLight> fLight;  // the player's, found at start
    std::function<void()> onLastCheckpoint;

    // The player passed the current checkpoint.
    void NextCheckpoint();
    bool Finished() const { return currentCheckpoint >= static_cast<int>(checkpoints.size()); }
    // The checkpoint to drive to, or null after the last.
    engine::GameObject* Current() const;

    void Reflect(engine::Reflector& r) override;
    void Start() override;

  private:
    engine::Routine Begin();
    void HideAll();
    void Point(engine::GameObject& checkpoint);
};

// On a checkpoint's trigger volume: the player's vehicle entering passes it when it is the current one.
class ChainCheckpoint : public engine::Component {
    ENGINE_COMPONENT(ChainCheckpoint)
  public:
    engine::Ref<CheckpointManager> manager;  // the scene's first when empty

    void Reflect(engine::Reflector& r) override;
    void OnTriggerEnter(engine::Collider& other) override;
};
