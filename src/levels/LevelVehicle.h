// The player's vehicle in the level scene: a small car on four wheel colliders driven by
// VehicleController2017, with its upgrades, its bump counter, and one of five paints (the vehicle
// carousel's choice, "TruckBilgi").
#pragma once

#include "platform/core/Core.h"
#include "platform/leveltemplate/VehicleController2017.h"

namespace levels {

inline constexpr int kVehicleLooks = 5;

VehicleController2017* BuildLevelVehicle(engine::Scene& scene, engine::Vector3 at, int look);

// The name of look 0..4 ("Blue", "Red", ...).
const char* VehicleLookName(int look);

}  // namespace levels
