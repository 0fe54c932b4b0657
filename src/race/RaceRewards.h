// What the player earns for one finishing position (the race manager's reward table holds one per
// position, first place first).
#pragma once

#include <string>

#include "platform/core/Reflect.h"

struct RaceRewards {
    int currency = 0;           // paid into PlayerData when positive
    std::string vehicleUnlock;  // preference key set to 1 to unlock a vehicle; empty for none
    std::string trackUnlock;    // preference key set to 1 to unlock a track; empty for none

    void Reflect(engine::Reflector& r) {
        engine::Field(r, "currency", currency);
        engine::Field(r, "vehicleUnlock", vehicleUnlock);
        engine::Field(r, "trackUnlock", trackUnlock);
    }
};
