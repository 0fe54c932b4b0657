// The visible car, made by code like the bikes: a body skinned through cross-sections (bonnet,
// wheel arches, cabin with its glass, roof and pillars), lamps, mirrors, bumpers and plates in one
// mesh that draws in one call per material, and four wheels of their own (tyre with its section,
// a dished rim with spokes, the brake disc) with the callipers on hubs that steer and ride with the
// wheels but do not spin. One look per car.
#pragma once

#include <array>
#include <memory>

#include "platform/core/Core.h"
#include "platform/render/Material.h"

enum class CarStyle { Coupe = 0, Rally = 1 };

// What the look needs: where the wheels stand, their radius, the paint and accent colours.
struct CarLookSettings {
    CarStyle style = CarStyle::Coupe;
    engine::Color paint;
    engine::Color accent;
    engine::Color rims{0.7f, 0.7f, 0.72f, 1};
    float wheelRadius = 0.34f;   // m
    float halfWheelbase = 1.3f;  // m, axle to the middle of the car
    float halfTrack = 0.8f;      // m, wheel centre to the middle of the car
};

struct CarModelParts {
    // Front left, front right, rear left, rear right: the drawn wheels (spin about x, steer about
    // y) and their hubs (the same place and steering, no spin).
    std::array<engine::GameObject*, 4> wheels{};
    std::array<engine::GameObject*, 4> hubs{};
    engine::GameObject* brakeLights = nullptr;
    std::shared_ptr<engine::Material> paint;  // the body's paint
    std::shared_ptr<engine::Material> rims;   // the wheels' paint
};

// Builds the look under `chassis` (origin on the ground in the middle of the car, wheels at rest
// touching the ground).
CarModelParts BuildCarModel(engine::GameObject& chassis, const CarLookSettings& look);
