// The numbered driving levels, as data: what each asks of the player, its time, its pay, where the
// vehicle starts, and what stands in the yard. Level 0 is the practice bay the scene shows until a
// level has been chosen; levels 1 and up are the ones the level choice opens one by one.
#pragma once

#include <string>
#include <vector>

#include "platform/math/Vector.h"

namespace levels {

// What passes a level: a bay held (Parking), the cargo pieces pushed into the drop (Cargo), the
// trailer coupled and stood in the destination (Trailer), the last gate of the chain (Checkpoints),
// the finish line crossed before every rival (Race).
enum class LevelKind { Parking, Cargo, Trailer, Checkpoints, Race };

struct Placed {
    engine::Vector3 at;
    float yaw = 0;  // degrees
};

// Something standing in a level's way. Cones and parked cars count as bumps when hit.
struct LevelProp {
    enum class Kind { Cone, ParkedCar, Barrier };
    Kind kind = Kind::Cone;
    engine::Vector3 at;
    float yaw = 0;  // degrees
};

struct LevelDef {
    std::string title;  // "Park in the bay"
    std::string goal;   // one line on the start panel
    std::string hint;   // the helper panel
    LevelKind kind = LevelKind::Parking;
    int minutes = 1;
    int seconds = 0;
    int reward = 100;  // coins and wallet money a pass pays
    int xp = 10;
    engine::Vector3 start;  // the vehicle's start, facing `startYaw`
    float startYaw = 0;
    engine::Vector3 bay;  // the parking bay's centre, along `bayYaw`
    float bayYaw = 0;
    float bayWidth = 3.4f;  // m
    std::vector<LevelProp> props;

    // ---- Cargo ----
    std::vector<engine::Vector3> cargo;  // the pieces, where they lie
    Placed drop;                         // the cargo drop's centre
    engine::Vector3 dropSize{8, 3, 6};
    // ---- Trailer ----
    Placed trailer;      // the parked trailer, its hitch forward
    Placed destination;  // where it is taken, shown once it is coupled
    engine::Vector3 destinationSize{8, 3, 10};
    // ---- Checkpoints ----
    std::vector<Placed> gates;  // in order, each facing the way through
    float gateWidth = 8;
    // ---- Race ----
    Placed finish;  // the finish line, facing the way across it
    float finishWidth = 36;
    std::vector<Placed> rivals;      // where the five rivals start
    std::vector<float> rivalSpeeds;  // km/h, each rival's pace
};

// Every level, practice first: index = "TruckLevelID".
const std::vector<LevelDef>& Levels();
// Numbered levels (without the practice bay).
int LevelCount();

}  // namespace levels
