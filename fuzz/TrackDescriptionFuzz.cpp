// Track files: the parser and every step that builds a track from what it accepts (centre line,
// plan, nearest-point grid, barrier meshes and their collision blocks, terrain), so an accepted
// file that a later step cannot take shows up as a crash, a hang or a blow-up of memory.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "track/TrackBarrierBlocks.h"
#include "track/TrackCurve.h"
#include "track/TrackDescription.h"
#include "track/TrackMeshes.h"
#include "track/TrackNearest.h"
#include "track/TrackPlan.h"
#include "track/TrackTerrain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::string json(reinterpret_cast<const char*>(data), size);
    game::TrackDescription track;
    std::string error;
    if (!game::ParseTrackDescription(json, track, error)) {
        fuzz::Check(!error.empty() && error.find('\n') == std::string::npos,
                    "a refused track needs one line saying why, got: " + error);
        return 0;
    }
    fuzz::Check(error.empty(), "an accepted track came with an error: " + error);
    game::TrackWarnings(track);

    game::TrackCurve curve(track, 2.0f);
    fuzz::Check(
        curve.length() >= game::TrackLimits::kMinLength && curve.length() <= game::TrackLimits::kMaxLength,
        "an accepted track's lap is outside the length limits");
    game::TrackPlan plan;
    plan.Build(curve, track.grip);
    game::TrackNearest nearest(curve);
    const game::TrackSample& start = curve.samples().front();
    fuzz::Check(nearest.Find(start.position.x, start.position.z, 10).sample >= 0,
                "the start line is not near the track");
    game::TrackMeshes meshes = game::TrackMeshes::Build(curve, plan, track);
    for (size_t i = 0; i < curve.samples().size(); ++i) {
        fuzz::Check(std::isfinite(curve.samples()[i].position.y), "a sample's height is not a number");
        fuzz::Check(std::isfinite(meshes.leftOffset[i]) && std::isfinite(meshes.rightOffset[i]),
                    "a barrier offset is not a number");
    }
    game::BarrierBlocks(meshes.leftBarrierLine, -1.0f);
    game::BarrierBlocks(meshes.rightBarrierLine, 1.0f);
    // A coarse ground: the same code as the game's 513 x 513, at a fraction of the work.
    game::TrackTerrain::Build(curve, track, nearest, 33);
    return 0;
}
