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
#include "vehicle/VehicleParts.h"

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
    vehicle_parts::DetailLevels levels;       // the drawn parts of each level of detail
};

// Where the body's surfaces are, for parts fitted to it afterwards (the garage's items), in metres
// in the chassis' frame.
struct CarOutline {
    float nose = 0, tail = 0;           // z of the front and back faces
    float noseTop = 0, noseBottom = 0;  // heights at the front face
    float tailTop = 0, tailBottom = 0;  // heights at the back face
    float bonnet = 0;                   // bonnet height over the front axle
    float roof = 0;                     // roof height at its middle
    float roofFront = 0, roofBack = 0;  // z of the roof panel's ends
    float roofFrontHeight = 0, roofBackHeight = 0;
    float halfWidth = 0;                // body half width at the doors, at the foot of the side
    float halfWidthTop = 0;             // and at its top, under the waist's rounding
    float sideLow = 0, sideHigh = 0;    // heights where the flat of the door side starts and ends
    float waist = 0, sill = 0;          // heights of the waist and the sill at the doors
    float doorFront = 0, doorBack = 0;  // z of the door seams

    // The door side's half width at height `y`, and how far it leans in (degrees).
    float SideAt(float y) const;
    float SideLean() const;
    // The roof's height at `z` between its ends.
    float RoofAt(float z) const;
};
CarOutline OutlineOf(const CarLookSettings& look);

// Builds the look under `chassis` (origin on the ground in the middle of the car, wheels at rest
// touching the ground).
CarModelParts BuildCarModel(engine::GameObject& chassis, const CarLookSettings& look);
