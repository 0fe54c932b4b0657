// Where things are in the free-ride world. The scene builds its roads and props from these numbers
// and the traffic drives the same road lines, so anything placed in the world (triggers, the trailer,
// checkpoints) should take its place from here rather than repeat a coordinate.
//
// Axes: x east, z north, y up; the ground's top is y = 0 and roads lie 4 cm proud of it. A heading
// is in degrees about y, 0 facing north (+z), 90 facing east. An area's `size.y` is the height a
// trigger volume standing on the area should have.
#pragma once

#include <array>
#include <vector>

#include "platform/math/Math.h"

namespace world {

struct MapPose {
    engine::Vector3 position;
    float heading = 0;  // degrees about y, 0 = north
};

// A box standing on the ground: `centre` is at ground level (y = 0) in the middle of the area, and
// `size` is measured in the area's own frame, which is turned `heading` degrees about y.
struct MapArea {
    engine::Vector3 centre;
    engine::Vector3 size;  // m; y is the height of a trigger volume over the area
    float heading = 0;     // degrees about y
};

// A toll gate across the highway: the sensor spans every lane (its own x crosses the road, its z
// runs along it), the booths and the canopy stand on the verges, so a car crosses the sensor
// whichever lane it keeps.
struct MapTollGate {
    MapArea sensor;
    engine::Vector3 boothLeft, boothRight;  // ground points of the two booths
};

struct FreeRideMap {
    static constexpr float kHalfSize = 1000;     // m from the middle to a wall
    static constexpr float kRing = 800;          // m from the middle to the ring highway's centre line
    static constexpr float kHighwayWidth = 16;   // m
    static constexpr float kAvenueWidth = 12;    // m
    static constexpr float kStreetWidth = 8;     // m, the town's streets and the country roads
    static constexpr float kTownBlock = 60;      // m between the town's streets
    static constexpr float kTownHalfSize = 180;  // m from the middle to the town's outer streets
    static constexpr float kWaterLine = -940;    // z of the harbour's quay edge; water south of it

    // The player's car, on the north-south avenue's northbound lane south of the town square.
    MapPose playerStart{{4, 0.4f, -40}, 0};

    // Two toll gates on the ring highway: on the north side west of the middle, on the east side
    // south of the middle.
    std::array<MapTollGate, 2> tollGates{{
        {{{-400, 0, 800}, {kHighwayWidth, 4, 4}, 90}, {-400, 0, 810.5f}, {-400, 0, 789.5f}},
        {{{800, 0, -400}, {kHighwayWidth, 4, 4}, 0}, {810.5f, 0, -400}, {789.5f, 0, -400}},
    }};

    // The fuel station on the inner side of the east highway: a forecourt that opens onto the
    // highway, two pump islands under a canopy, the shop behind. `fuelPumps` is the volume a car
    // must stand in to be served (the pumps and the lanes beside them).
    MapArea fuelForecourt{{772, 0, 300}, {40, 4, 44}, 0};
    MapArea fuelPumps{{774, 0, 300}, {14, 4, 30}, 0};
    std::array<engine::Vector3, 2> fuelPumpIslands{{{774, 0, 292}, {774, 0, 308}}};

    // The harbour, south of the south highway: a paved quay that opens onto the highway and runs to
    // the water, with a car park, a container yard and the lorry park where the trailer waits.
    MapArea harbourQuay{{450, 0, -874}, {520, 4, 132}, 0};
    MapArea harbourParking{{450, 0, -880}, {100, 4, 50}, 0};
    MapArea containerYard{{620, 0, -895}, {100, 6, 70}, 0};
    MapArea trailerParking{{270, 0, -885}, {70, 6, 60}, 0};
    // The trailer stands nose to the north, so the car backs onto its hitch from the yard's north
    // side.
    MapPose trailerStart{{270, 0.05f, -895}, 0};
    // The lorry park is a trailer-camera volume: the first time the player drives in, the object
    // of this name (an empty one the scene makes) and everything below it is shown, so the
    // checkpoints of the trailer run belong under it.
    static constexpr const char* kTrailerCheckpointsObject = "TrailerCheckpoints";
    // Where a coupled trailer is taken: the depot in the north-west, by the third country road.
    MapArea trailerDestination{{-540, 0, 520}, {50, 6, 56}, 0};

    // Cargo: rocks are loaded at the quarry in the north-east and brought to the building site's
    // bay in the south-west, open to the north (the country road side).
    MapArea cargoPickup{{510, 0, 550}, {60, 6, 60}, 0};
    MapArea cargoDrop{{-500, 0, -495}, {24, 4, 24}, 0};

    // The garage: a workshop on the north side of the west avenue with its forecourt, and the sign
    // over its door, facing the avenue (south), where the garage name is written.
    MapArea garageForecourt{{-300, 0, 17}, {30, 4, 22}, 0};
    MapPose garageSign{{-300, 6.5f, 27.8f}, 180};

    // The roads the traffic drives: centre lines through every junction and bend, each with its
    // width. Consecutive points are joined by straight road; a point that several lines share is a
    // junction. Built once; see FreeRideMap.cpp.
    struct RoadLine {
        std::vector<engine::Vector3> points;
        float width = kStreetWidth;
        float speedLimit = 11;  // m/s
        bool closed = false;    // the last point joins the first
        bool country = false;   // built by the map (the highway, avenues and streets are older boxes)
    };
    static const std::vector<RoadLine>& RoadLines();
};

}  // namespace world
