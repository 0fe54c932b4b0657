// Motorbikes made by code from primitives, and the effect templates they and the tracks use.
// Every variant is reachable as the template "PlayerVehicles/<name>" (player's bike and opponents).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "vehicle/BikeModel.h"

struct BikeVariant {
    std::string name;
    engine::Color bodyColor;
    engine::Color accentColor;
    BikeStyle style = BikeStyle::Street;  // the look: sport, naked street bike or off-road
    // Drivetrain and handling settings that differ between bikes; the rest keep the controller's
    // defaults.
    float topSpeed = 150;
    float engineTorque = 1000;
    float boost = 2000;
    float maxSteerAngle = 30;
    float traction = 0.5f;
    float steerHelper = 0.5f;
    float mass = 250;  // kg
    // Tyre grip: the friction coefficient at the curves' peak.
    float forwardGrip = 1.6f;
    float sidewaysGrip = 1.6f;
};

// The bikes of the game, first the one that keeps every controller default.
const std::vector<BikeVariant>& BikeVariants();
const BikeVariant* FindBikeVariant(const std::string& name);

// Fills `root` with a complete bike: rigid body and controller on the root, colliders, wheel
// colliders, visuals, lights, nitro flames and sounds on children.
void BuildMotorbike(engine::GameObject& root, const BikeVariant& variant);

// Template names of the shared effects.
inline constexpr const char* kSkidTrailTemplate = "Effects/SkidTrail";
inline constexpr const char* kRoadDustTemplate = "Effects/RoadDust";
inline constexpr const char* kTyreSmokeTemplate = "Effects/TyreSmoke";
inline constexpr const char* kOffRoadDustTemplate = "Effects/OffRoadDust";
