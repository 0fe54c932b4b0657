// The free-ride world "FreeRide": 2 km by 2 km of open ground closed by walls, a ring highway, two
// avenues crossing at the town in the middle and the town's grid of streets (every road tagged
// "Road"), the free-ride car on the town square, its chase camera, the drift score and its panel.
#pragma once

#include "menu/MenuScenes.h"
#include "platform/core/Core.h"
#include "world/FreeRideMap.h"

namespace world {

inline constexpr const char* kFreeRideScene = menu::kFreeRideScene;
inline constexpr float kWorldHalfSize = FreeRideMap::kHalfSize;  // m from the middle to a wall

void BuildFreeRideScene(engine::Scene& scene);

}  // namespace world
