// The ground around a track: a height field that lies just under the road and its run-off, rises
// into gentle hills away from it, and an alpha map of grass, gravel and dirt layers (grass and
// gravel are off-road surfaces for the bikes).
#pragma once

#include <memory>

#include "platform/physics/TerrainData.h"
#include "track/TrackCurve.h"
#include "track/TrackNearest.h"

namespace game {

struct TrackTerrain {
    enum Layer { GrassLayer = 0, GravelLayer = 1, DirtLayer = 2 };

    std::shared_ptr<engine::TerrainData> data;
    engine::Vector3 corner;  // world position of the terrain's minimum corner

    // How far below the road surface the ground lies under the road, metres.
    static constexpr float kUnderRoad = 0.12f;

    static TrackTerrain Build(const TrackCurve& curve, const TrackDescription& track,
                              const TrackNearest& nearest, int resolution = 513, float margin = 220);
};

}  // namespace game
