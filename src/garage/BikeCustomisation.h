// The customisation variants of a bike, made as parts of its model: four exhausts, guards, horns
// and screens, and four sticker sets, tyre styles and rims (on both wheels), each family with its
// display component for vehicle number `carID`. The garage model and the player's racer both get
// them; each shows the variant stored for its vehicle when it starts.
#pragma once

#include "platform/core/Core.h"

namespace garage {

inline constexpr int kVariantsPerFamily = 4;

// Adds the variants below the bike's "chassis" (and its wheels); false when the model has none.
bool AddCustomisation(engine::GameObject& bike, int carID);

}  // namespace garage
