// The ideal lap of a bike on a track: the fastest flying lap the bike's own acceleration and
// braking (as the bike bench measured them) allow along the centre line, never faster through a
// bend than the track's speed plan gives for its curvature, and never above the bike's top speed.
// The yardstick the AI's pace is tuned against.
#pragma once

#include <vector>

#include "game/BikeDyno.h"
#include "track/TrackDescription.h"

namespace game {

struct IdealLap {
    float time = 0;             // s, a flying lap
    float length = 0;           // m, the centre line
    float topSpeed = 0;         // m/s, fastest point
    float minSpeed = 0;         // m/s, slowest point
    float spacing = 0;          // m between the entries of `speeds`
    std::vector<float> speeds;  // m/s along the lap from the line
};

IdealLap ComputeIdealLap(const TrackDescription& track, const BikePerformance& bike);

}  // namespace game
