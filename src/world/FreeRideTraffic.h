// The free-ride world's traffic: the road network built from the map's road lines, and cars with AI
// drivers spread over its lanes, away from where the player starts. The player's car is one of the
// vehicles the drivers keep their distance from.
#pragma once

#include "platform/carphysics/TrafficManager.h"
#include "platform/core/Core.h"
#include "world/FreeRideMap.h"

namespace world {

class FreeRideTraffic {
  public:
    // Traffic cars a free-ride scene starts with (0: none).
    static inline int carsOnLoad = 20;
    static constexpr float kClearOfStart = 120;  // m round the player's start with no traffic at load

    // The scene's traffic with `cars` cars; `player` may be null.
    static TrafficManager* Build(engine::Scene& scene, const FreeRideMap& map, engine::Rigidbody* player,
                                 int cars);
};

}  // namespace world
