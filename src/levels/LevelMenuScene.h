// The driving levels' menu "LevelMenu", reached from the main menu: the level selection (locked
// levels shown locked), the upgrade screen, the vehicle carousel, the control choice and the
// career statistics.
#pragma once

#include "menu/MenuScenes.h"
#include "platform/core/Core.h"

namespace levels {

inline constexpr const char* kLevelMenuScene = menu::kLevelMenuScene;

void BuildLevelMenuScene(engine::Scene& scene);

}  // namespace levels
