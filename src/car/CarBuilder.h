// Cars made by code from primitives, like the bikes: every variant is reachable as the template
// "PlayerVehicles/<name>", and the race scenes make racers of them.
#pragma once

#include <string>
#include <vector>

#include "car/CarModel.h"
#include "platform/core/Core.h"

// The test track with the default car on its start line, ready to drive.
inline constexpr const char* kCarTestTrackScene = "CarTestTrack";
// Its skid pad: a flat square of asphalt, top 5 cm above the ground, off the track.
inline const engine::Vector3 kSkidPadCentre{-40, 0.05f, 450};
inline constexpr float kSkidPadSize = 160;

struct CarVariant {
    std::string name;
    engine::Color bodyColor;
    engine::Color accentColor;
    CarStyle style = CarStyle::Coupe;  // the look
    engine::Color rimColor{0.7f, 0.7f, 0.72f, 1};
    // Drivetrain and handling settings that differ between cars; the rest keep the controller's
    // defaults.
    float maxEngineTorque = 420;  // N m
    float topSpeed = 67;          // m/s
    float mass = 1200;            // kg
    float rearSlideGrip = 0.55f;  // 0..1
    int driveType = 1;            // carphysics::DriveType
    // Tyre grip: the friction coefficient at the curves' peak.
    float forwardGrip = 1.5f;
    float sidewaysGrip = 1.4f;
};

// The cars of the game, first the default one.
const std::vector<CarVariant>& CarVariants();
const CarVariant* FindCarVariant(const std::string& name);

// The look a car is drawn with (its style, colours and wheel places).
CarLookSettings LookOf(const CarVariant& variant);

// Fills `root` with a complete car: rigid body and controller on the root, body collider, four
// wheel colliders with their effects, the drawn car (body, wheels on hubs, lamps) and the engine
// sound.
void BuildCar(engine::GameObject& root, const CarVariant& variant);
