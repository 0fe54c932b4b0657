// Ready-made marker templates the race manager copies for each racer: the name tag over opponents
// and the minimap arrows for the player and the opponents. Registered by code under these names.
#pragma once

#include "platform/core/Core.h"

namespace Vorn {

inline constexpr const char* kRacerNameTemplate = "Markers/RacerName";
inline constexpr const char* kPlayerPointerTemplate = "Markers/PlayerPointer";
inline constexpr const char* kOpponentPointerTemplate = "Markers/OpponentPointer";

// The layer markers for the minimap are drawn on: the minimap camera sees it, the others cull it.
inline constexpr const char* kMinimapLayer = "UI";

// Fills a name-tag root: a RacerName with three world texts (position, name, distance).
void BuildRacerNameTag(engine::GameObject& root);
// Fills a pointer root: a RacerPointer with a flat arrow of the given colour, for the minimap.
void BuildRacerPointer(engine::GameObject& root, engine::Color color, float size);

}  // namespace Vorn
