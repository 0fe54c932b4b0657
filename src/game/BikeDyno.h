// A test bench for bikes: each bike alone on a flat field, ridden flat out from a standstill, then
// braked from its top speed, then flat out on grass and into gravel, with the speeds it reaches
// recorded step by step. What it measures is what the bike's own drivetrain, tyres and brakes give
// on the physics the race runs on, so an ideal lap worked out from it is one the bike can ride.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace game {

struct BikePerformance {
    std::string bike;
    float displayFactor = 2.237f;  // display unit per m/s
    float displayTopSpeed = 0;     // the bike's configured top speed, display unit
    float topSpeed = 0;            // m/s reached flat out on asphalt
    // m/s^2 flat out, and braking at full brake, at each whole m/s of speed (index = speed).
    std::vector<float> acceleration;
    std::vector<float> braking;
    float zeroToHundred = 0;  // s from a standstill to 100 in the display unit (0: never)
    float grassTopSpeed = 0;  // display unit, flat out on grass
    float gravelStop = 0;     // m a bike rolling in at 100 in the display unit needs to stop in gravel

    // Interpolated from the tables; 0 outside them.
    float AccelerationAt(float speed) const;
    float BrakingAt(float speed) const;
};

// Runs the bench for the bike template "PlayerVehicles/<bike>" in a fresh scene of `engine` (its
// fixed step, one step a frame). False with the reason when the bike does not exist.
bool MeasureBike(engine::Engine& engine, const std::string& bike, BikePerformance& out, std::string& error);

}  // namespace game
