// A component's place among the listeners of its scene's race manager (RaceEvents.h). Join finds
// the race manager, awake or not, and subscribes; Leave unsubscribes while the race manager is
// still there. A copied component starts outside: it joins on its own.
#pragma once

#include "platform/core/Core.h"
#include "race/RaceEvents.h"

class RaceManager;

class RaceListening {
  public:
    RaceListening() = default;
    RaceListening(const RaceListening&) {}
    RaceListening& operator=(const RaceListening&) { return *this; }

    // True once `listener` hears the race manager of `scene` (false while the scene has none).
    bool Join(const engine::Scene& scene, RaceEventListener* listener);
    void Leave(RaceEventListener* listener);
    bool joined() const;

  private:
    engine::Ref<RaceManager> race_;
};
