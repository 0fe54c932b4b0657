// What each kind of level puts into its level object besides the yard's props: the parking bay,
// the cargo and its drop, the trailer and its destination, the checkpoint chain, or the race with
// its rivals, start countdown, barrier and finish line; each wired to the level manager.
#pragma once

#include "levels/LevelCatalog.h"
#include "levels/LevelPanels.h"
#include "levels/LevelStart.h"
#include "platform/core/Core.h"
#include "platform/leveltemplate/ParkingManager.h"

namespace levels {

struct LevelContext {
    engine::Scene& scene;
    engine::GameObject& level;
    const LevelDef& def;
    ParkingManager& manager;
    const LevelPanels& panels;
    LevelStart& start;
};

void BuildLevelContent(const LevelContext& c);

}  // namespace levels
