// The shell's screens built by code: each builder fills an empty scene with its backdrop, its
// canvas and its components. The scene sources in MenuScenes.cpp call them by scene name.
#pragma once

#include "platform/core/Core.h"

namespace menu {

void BuildEntryScreen(engine::Scene& scene);
void BuildMainMenuScreen(engine::Scene& scene);
void BuildRaceMenuScreen(engine::Scene& scene);

}  // namespace menu
