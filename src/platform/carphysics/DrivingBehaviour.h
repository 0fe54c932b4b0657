// The free-ride car's driving-behaviour presets: named sets of driver aids (steering and traction
// helpers, ABS, ESP, TCS) chosen by index. One preset is selected for the whole game; a car that
// has no preset of its own drives with it.
#pragma once

#include <string>
#include <vector>

#include "platform/carphysics/CarPhysics.h"

namespace carphysics {

struct DrivingBehaviour {
    std::string name;
    CarAssists assists;
};

class DrivingBehaviours {
  public:
    // 0 "Simulator", 1 "Racing", 2 "Drift", 3 "Semi-Arcade", 4 "Arcade".
    static const std::vector<DrivingBehaviour>& Presets();
    static int Selected();
    // Selects preset `index`; an index outside the list changes nothing and returns false.
    static bool Select(int index);
    // The aids of preset `index`, or of the selected preset when `index` is outside the list.
    static const CarAssists& Assists(int index);
};

}  // namespace carphysics
