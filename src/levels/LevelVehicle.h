// The player's vehicle in the level scene: a small car on four wheel colliders driven by
// VehicleController2017, with its upgrades, its bump counter, and one of five paints (the vehicle
// carousel's choice, "TruckBilgi").
#pragma once

#include "platform/core/Core.h"
#include "platform/leveltemplate/VehicleController2017.h"

namespace levels {

inline constexpr int kVehicleLooks = 5;

// The player's ("Player", with upgrades and the bump counter) or a rival's (untagged, plain).
VehicleController2017* BuildLevelVehicle(engine::Scene& scene, engine::Vector3 at, int look,
                                         bool player = true);

// The name of look 0..4 ("Blue", "Red", ...).
const char* VehicleLookName(int look);

}  // namespace levels
