// The scene's traffic: the road network the AI drivers follow, the vehicles they keep their
// distance from (each other and the player's car) and who may cross each junction. One junction
// takes one car at a time; a hold nobody gives back (a car wrecked in the middle) lapses after
// `junctionHoldLimit` seconds so the rest of the traffic does not wait for ever.
#pragma once

#include <vector>

#include "platform/carphysics/RoadNetwork.h"
#include "platform/core/Core.h"
#include "platform/physics/Rigidbody.h"

class TrafficManager : public engine::Component {
    ENGINE_COMPONENT(TrafficManager)
  public:
    struct Obstacle {
        engine::Ref<engine::Rigidbody> body;
        bool player = false;  // drivers leave it extra room and steer clear of it
    };

    carphysics::RoadNetwork network;
    float junctionHoldLimit = 10;  // s

    void SetNetwork(const std::vector<carphysics::RoadLineDesc>& lines);
    void AddObstacle(engine::Rigidbody* body, bool player);
    void RemoveObstacle(const engine::Rigidbody* body);
    const std::vector<Obstacle>& obstacles() const { return obstacles_; }

    // Asks to cross junction `node` for `owner` (compared, never read); true when it may go.
    bool Reserve(int node, const void* owner);
    void Release(int node, const void* owner);
    void ReleaseAll(const void* owner);
    const void* HolderOf(int node) const;

    // Switches every AI driver of the scene off or back on.
    void SetDriversEnabled(bool on);
    bool driversEnabled() const { return driversEnabled_; }

  private:
    struct Hold {
        const void* owner = nullptr;
        float since = 0;  // s of game time
    };
    std::vector<Obstacle> obstacles_;
    std::vector<Hold> holds_;
    bool driversEnabled_ = true;
};
