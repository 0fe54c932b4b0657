// A test track built by code, for riding and tuning bikes: a closed asphalt loop with a long
// straight, a fast bend, a chicane and two slow bends, walls on the outside of the bends, grass and
// hard-pack terrain around it, the surface lists and a skid-mark renderer. Scene name "TestTrack".
#pragma once

#include <vector>

#include "platform/core/Core.h"

inline constexpr const char* kTestTrackScene = "TestTrack";

struct TestTrackLayout {
    std::vector<engine::Vector3> centreLine;  // closed, about 2 m apart, at road height 0
    float roadWidth = 12;                     // m
    engine::Vector3 start;                    // where the bike is put, on the main straight
    engine::Vector3 startForward;             // along the main straight
    float straightLength = 0;                 // m of straight ahead of the start
    engine::Vector3 offRoadStart;             // on grass beside the straight, facing the same way
    engine::Vector3 hardPackCentre;           // centre of the hard-pack terrain patch
    float hardPackHalfSize = 0;               // m
};

const TestTrackLayout& TestTrackGeometry();

// Fills `scene` with the track; with a bike name the player's bike ("PlayerVehicles/<name>") is
// placed on the start line, tagged "Player" and ready to ride.
void BuildTestTrack(engine::Scene& scene, const char* playerBike = "Strada");
