// The meshes of a track made from its centre line: the road (and the wider collision surface that
// takes in the shoulders), kerbs on the corners, barriers on both sides, the chequered start line.
#pragma once

#include <memory>
#include <vector>

#include "platform/render/Mesh.h"
#include "track/TrackCurve.h"
#include "track/TrackPlan.h"

namespace game {

struct TrackMeshes {
    std::shared_ptr<engine::Mesh> road;         // drawn, exactly the road width
    std::shared_ptr<engine::Mesh> roadSurface;  // collision: the road plus 1.5 m shoulders each side
    std::vector<std::shared_ptr<engine::Mesh>> kerbs;
    std::shared_ptr<engine::Mesh> leftBarrier, rightBarrier;
    // The foot of each barrier's road-facing side, per curve sample (what its collision follows).
    std::vector<engine::Vector3> leftBarrierLine, rightBarrierLine;
    std::shared_ptr<engine::Mesh> startLine;

    // How far from the centre line each barrier's road-facing side stands, per curve sample: the
    // run-off, narrowed on the inside of corners so the barrier never folds over itself.
    std::vector<float> leftOffset, rightOffset;

    static TrackMeshes Build(const TrackCurve& curve, const TrackPlan& plan, const TrackDescription& track);
};

}  // namespace game
