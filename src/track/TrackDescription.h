// A track as we write it by hand: a closed loop of control points (x, z, height, optional width)
// and a few settings. Everything else of a track (road, walls, grid, checkpoints, brake zones,
// scenery) is derived from it by TrackPlan and TrackSceneBuilder, so a new track is a short file.
#pragma once

#include <cstddef>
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

// What a track file may ask for. Everything built from a description (curve samples, terrain,
// meshes, colliders) grows with these, so a file outside them is refused instead of built.
struct TrackLimits {
    static constexpr int kMinPoints = 4;
    static constexpr int kMaxPoints = 500;
    static constexpr float kMaxCoordinate = 3000;  // |x| and |z|, metres from the origin
    static constexpr float kMinHeight = -200, kMaxHeight = 800;
    static constexpr float kMinWidth = 4, kMaxWidth = 40;  // road width, also per point
    static constexpr float kMaxRunOff = 50;
    static constexpr float kMinWallHeight = 0.3f, kMaxWallHeight = 5;
    static constexpr float kMinGrip = 0.2f, kMaxGrip = 3;
    static constexpr float kMinLength = 400, kMaxLength = 20000;  // one lap, metres
    static constexpr float kMinPointSpacing = 2;                  // level distance between neighbours
    static constexpr float kMaxTurnDegrees = 170;                 // at one control point
    static constexpr float kMaxGrade = 0.25f;                     // height change per level metre
    static constexpr size_t kMaxNameLength = 64;
    static constexpr unsigned long long kMaxFileBytes = 1 << 20;  // far more than 500 points take
};

// Parses the JSON form (see assets/tracks/*.json) and checks it against TrackLimits. False with a
// one-line reason naming the field and the limit on bad input.
bool ParseTrackDescription(const std::string& json, TrackDescription& out, std::string& error);
// Sound but suspicious: the loop crossing itself. At most one line; empty for a clean track.
std::vector<std::string> TrackWarnings(const TrackDescription& track);
// Reads assets/tracks/<file>.json. False with the reason (file and problem) on failure; warnings
// go to the log with the file's name.
bool LoadTrackDescription(const std::string& file, TrackDescription& out, std::string& error);

}  // namespace game
