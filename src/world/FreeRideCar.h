// The free-ride world's cars: a body on four wheel colliders with the free-ride car controller, in
// a chosen paint. The player's car and every traffic car are built the same way.
#pragma once

#include <string>

#include "platform/carphysics/FreeRideCarController.h"
#include "platform/core/Core.h"
#include "world/FreeRideMap.h"

namespace world {

FreeRideCarController* BuildFreeRideCar(engine::Scene& scene, const std::string& name, const MapPose& pose,
                                        engine::Color paint);

}  // namespace world
