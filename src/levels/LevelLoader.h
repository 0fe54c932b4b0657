// The level scene shows one of its levels: the one stored under "TruckLevelID" (an index into
// `Levels`; outside the list every level stays hidden).
#pragma once

#include <vector>

#include "platform/core/Core.h"

class LevelLoader : public engine::Component {
    ENGINE_COMPONENT(LevelLoader)
  public:
    std::vector<engine::Ref<engine::GameObject>> Levels;

    // Done at creation, so that only the chosen level's components ever start.
    void Awake() override;
    void Reflect(engine::Reflector& r) override { engine::Field(r, "Levels", Levels); }
};
