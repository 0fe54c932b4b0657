// The level scene "Levels": the yard, every numbered level as one object of LevelLoader's list (only
// the stored "TruckLevelID" shows), the player's vehicle with its input and chase camera, the level
// manager, the result screen, the time offer, and the level's screen: countdown, read-outs, the
// control layouts, and the start, success, fail, pause and helper panels.
#pragma once

#include "menu/MenuScenes.h"
#include "platform/core/Core.h"

namespace levels {

inline constexpr const char* kLevelsScene = menu::kLevelsScene;

void BuildLevelsScene(engine::Scene& scene);

}  // namespace levels
