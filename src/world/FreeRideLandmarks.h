// The free-ride world's places beyond the highway, avenues and town: the country roads, the toll
// gates, the fuel station, the harbour with its car park, container yard and lorry park, the quarry,
// the building site's cargo bay, the depot and the garage, all where FreeRideMap says.
#pragma once

#include "platform/core/Core.h"
#include "world/FreeRideMap.h"

namespace world {

void BuildFreeRideLandmarks(engine::Scene& scene, const FreeRideMap& map);

}  // namespace world
