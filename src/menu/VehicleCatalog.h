// The vehicles the race menu offers: every bike (in the garage's order) and every car, its price in the
// racing kit's currency and whether the player has it. A vehicle is the player's when it costs nothing or its
// unlock key (its name) holds 1.
#pragma once

#include <string>
#include <vector>

namespace menu {

struct VehicleEntry {
    std::string name;  // also the resource name the race loads ("PlayerVehicle")
    int price = 0;
    float topSpeed = 0;  // mph, shown in the menu
    bool car = false;    // a four-wheeled racer
};

class VehicleCatalog {
  public:
    static std::vector<VehicleEntry> List();
    static std::string UnlockKey(const VehicleEntry& v) { return v.name; }
    static bool IsUnlocked(const VehicleEntry& v);
};

}  // namespace menu
