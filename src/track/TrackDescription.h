// A track as we write it by hand: a closed loop of control points (x, z, height, optional width)
// and a few settings. Everything else of a track (road, walls, grid, checkpoints, brake zones,
// scenery) is derived from it by TrackPlan and TrackSceneBuilder, so a new track is a short file.
#pragma once

#include <string>
#include <vector>

namespace game {

struct TrackControlPoint {
    float x = 0, z = 0;
    float height = 0;
    float width = 0;  // 0: the track's road width
};

struct TrackDescription {
    std::string name;                       // shown to the player
    std::string scene;                      // the scene name the track is loaded by
    float roadWidth = 12;                   // metres
    float runOff = 9;                       // grass and gravel between the road edge and the barrier, metres
    float wallHeight = 1.2f;                // metres
    float grip = 1.1f;                      // tyre grip the corner speeds assume (fraction of g)
    int seed = 7;                           // scenery placement and terrain hills
    std::vector<TrackControlPoint> points;  // in driving order; the start line is at the first point
};

// Parses the JSON form (see assets/tracks/*.json). False with a one-line reason on bad input.
bool ParseTrackDescription(const std::string& json, TrackDescription& out, std::string& error);
// Reads assets/tracks/<file>.json. False with the reason (file and problem) on failure.
bool LoadTrackDescription(const std::string& file, TrackDescription& out, std::string& error);

}  // namespace game
