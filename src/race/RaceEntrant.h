// A racer as the race manager sees it: its name, whether it has finished or is out, and the two
// things the race manager makes it do. Vorn::Statistics (progress/) is the component that keeps
// the full record and derives from this, so the race manager can take racers out, finish them and
// hand them to the AI without depending on the progress folder.
#pragma once

#include <string>

#include "platform/core/Core.h"
#include "vehicle/VehicleHooks.h"

namespace Vorn {

struct RacerDetails {
    std::string racerName;    // shown in standings, labels and messages
    std::string vehicleName;  // shown on the starting grid and in the results

    void Reflect(engine::Reflector& r);
};

}  // namespace Vorn

class RaceEntrant : public engine::Component, public SlipstreamRacer, public FinishedRacer {
  public:
    Vorn::RacerDetails racerDetails;
    bool finishedRace = false;
    bool knockedOut = false;  // knocked out, eliminated or timed out
    int respawnCount = 0;     // times the race manager put this racer back on the route (for reports)

    virtual void FinishRace() = 0;
    bool HasFinishedRace() const override { return finishedRace; }
    // Hands the racer's bike to the AI rider.
    virtual void AIMode() = 0;
};
