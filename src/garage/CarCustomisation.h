// The customisation variants of a car, made as parts fitted to its body and wheels: four
// exhausts, guards (bull bar, splitter, skid plate), horns and roof fittings, and four sticker sets,
// tyre styles and rims (on all four wheels), each family with its display component for vehicle
// number `carID`. The garage's car and the player's racing car both get them, and the car's paint
// takes the stored body colour (`ColorLoader`).
#pragma once

#include <memory>

#include "car/CarBuilder.h"
#include "platform/core/Core.h"
#include "platform/render/Material.h"

namespace garage {

// The car's own paint: the body and the rims.
struct CarPaint {
    std::shared_ptr<engine::Material> body, rims;
};

// False when the car has no drawn body (no "chassis/Body").
bool AddCarCustomisation(engine::GameObject& car, const CarVariant& variant, int carID,
                         CarPaint* paint = nullptr);

}  // namespace garage
