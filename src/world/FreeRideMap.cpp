#include "world/FreeRideMap.h"

namespace world {

using engine::Vector3;

namespace {

std::vector<FreeRideMap::RoadLine> MakeRoadLines() {
    using M = FreeRideMap;
    std::vector<M::RoadLine> lines;
    const float r = M::kRing;
    // The ring, through every road that meets it.
    lines.push_back({{{-r, 0, -r},
                      {-r, 0, -300},
                      {-r, 0, 0},
                      {-r, 0, 520},
                      {-r, 0, r},
                      {0, 0, r},
                      {380, 0, r},
                      {r, 0, r},
                      {r, 0, 0},
                      {r, 0, -r},
                      {0, 0, -r}},
                     M::kHighwayWidth,
                     25,
                     true});
    // The avenues cross the town through its streets.
    std::vector<Vector3> northSouth{{0, 0, -r}, {0, 0, -500}};
    std::vector<Vector3> eastWest{{-r, 0, 0}};
    for (int i = -3; i <= 3; ++i) {
        northSouth.push_back({0, 0, static_cast<float>(i) * M::kTownBlock});
        eastWest.push_back({static_cast<float>(i) * M::kTownBlock, 0, 0});
    }
    northSouth.insert(northSouth.end(), {{0, 0, 420}, {0, 0, r}});
    eastWest.insert(eastWest.end(), {{400, 0, 0}, {r, 0, 0}});
    lines.push_back({northSouth, M::kAvenueWidth, 16});
    lines.push_back({eastWest, M::kAvenueWidth, 16});
    // The town's streets (the avenues are its middle lines).
    for (int i = -3; i <= 3; ++i) {
        if (i == 0) continue;
        const float at = static_cast<float>(i) * M::kTownBlock;
        std::vector<Vector3> alongX, alongZ;
        for (int j = -3; j <= 3; ++j) {
            const float step = static_cast<float>(j) * M::kTownBlock;
            alongX.push_back({step, 0, at});
            alongZ.push_back({at, 0, step});
        }
        lines.push_back({alongX, M::kStreetWidth, 11});
        lines.push_back({alongZ, M::kStreetWidth, 11});
    }
    // Country roads: past the quarry to the north highway, from the west highway past the building
    // site to the south avenue, and from the north avenue past the depot to the west highway.
    lines.push_back({{{400, 0, 0}, {370, 0, 160}, {420, 0, 320}, {460, 0, 470}, {460, 0, 620}, {380, 0, r}},
                     M::kStreetWidth,
                     18,
                     false,
                     true});
    lines.push_back(
        {{{-r, 0, -300}, {-640, 0, -340}, {-500, 0, -470}, {-340, 0, -480}, {-180, 0, -470}, {0, 0, -500}},
         M::kStreetWidth,
         18,
         false,
         true});
    lines.push_back(
        {{{0, 0, 420}, {-160, 0, 440}, {-320, 0, 480}, {-470, 0, 470}, {-620, 0, 500}, {-r, 0, 520}},
         M::kStreetWidth,
         18,
         false,
         true});
    return lines;
}

}  // namespace

const std::vector<FreeRideMap::RoadLine>& FreeRideMap::RoadLines() {
    static const std::vector<RoadLine> lines = MakeRoadLines();
    return lines;
}

}  // namespace world
