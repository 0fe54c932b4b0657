// The customisation variants of a bike, made as parts of its model: four exhausts, guards, horns
// and screens, and four sticker sets, tyre styles and rims (on both wheels), each family with its
// display component for vehicle number `carID`. The garage model and the player's racer both get
// them; each shows the variant stored for its vehicle when it starts.
#pragma once

#include <memory>

#include "platform/core/Core.h"
#include "platform/render/Material.h"

namespace garage {

inline constexpr int kVariantsPerFamily = 4;

// The bike's own paint: the body (fairing and guards), the tail and the tyres.
struct BikePaint {
    std::shared_ptr<engine::Material> body, tail, tyres;
};

// Adds the variants below the bike's "chassis" (and its wheels), gives the bike paint of its own
// with the stored body colour (`ColorLoader`); false when the model has no chassis.
bool AddCustomisation(engine::GameObject& bike, int carID, BikePaint* paint = nullptr);

}  // namespace garage
