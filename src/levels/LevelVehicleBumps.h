// Counts the level vehicle's bumps for the level manager: a knock into anything but the ground
// (a cone, a parked car, a wall, a rival) faster than `minimumSpeed`; cargo, which is there to be
// pushed, does not count. One contact counts once.
#pragma once

#include "platform/core/Core.h"

class LevelVehicleBumps : public engine::Component {
    ENGINE_COMPONENT(LevelVehicleBumps)
  public:
    float minimumSpeed = 0.8f;  // m/s of closing speed for a bump
    void OnCollisionEnter(const engine::Collision& collision) override;
    void Reflect(engine::Reflector& r) override { engine::Field(r, "minimumSpeed", minimumSpeed); }
    // The ground a vehicle stands on: no bump.
    static bool IsGround(const engine::GameObject& go);
};
