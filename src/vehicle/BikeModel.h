// The visible motorbike, made by code: one look per style, each a handful of meshes that draw in
// one call per material (paint, trim in vertex colours, lamps), with the moving parts on their own
// objects: the wheels, the fork's lower legs that ride on the front axle, the swingarm that follows
// the rear one, and the steering (bars, upper fork, lamps and mirrors on it). The rider's grips
// and pegs are marked where the hands and feet go.
#pragma once

#include <memory>

#include "platform/core/Core.h"
#include "platform/render/Material.h"
#include "vehicle/VehicleParts.h"

enum class BikeStyle { Sport = 0, Street = 1, OffRoad = 2 };

struct BikeModelParts {
    engine::GameObject* frontWheel = nullptr;  // spins about x, steers about y
    engine::GameObject* rearWheel = nullptr;
    engine::GameObject* steering = nullptr;    // turns with the front wheel, above the axle
    engine::GameObject* forkLowers = nullptr;  // under `steering`, rides on the front axle
    engine::GameObject* swingarm = nullptr;    // turns about its pivot to reach the rear axle
    engine::GameObject* brakeLights = nullptr;
    engine::GameObject* nitro = nullptr;  // where the exhaust flames come out
    engine::GameObject* leftGrip = nullptr;
    engine::GameObject* rightGrip = nullptr;
    engine::GameObject* leftPeg = nullptr;
    engine::GameObject* rightPeg = nullptr;
    engine::Vector3 seatPosition;        // where the rider's hips sit, in the chassis' frame
    float swingarmLength = 0;            // m from the pivot to the rear axle at rest
    vehicle_parts::DetailLevels levels;  // the drawn parts of each level of detail
};

// What the look needs: where the wheels stand, their radius, the paint and accent colours.
struct BikeLookSettings {
    BikeStyle style = BikeStyle::Street;
    engine::Color paint;
    engine::Color accent;
    float wheelRadius = 0.33f;
    float halfWheelbase = 0.7f;
};

// Builds the look under `chassis` (the leaning frame, origin on the ground between the wheels).
BikeModelParts BuildBikeModel(engine::GameObject& chassis, const BikeLookSettings& look);
