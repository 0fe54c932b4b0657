// Trackside scenery for a built track: trees beyond the barriers, grandstands and gantry along the
// start straight, tyre stacks outside the slow corners, and a few advertising boards. Meshes and
// materials are shared; none of it collides (it all stands behind the barriers).
#pragma once

#include "platform/core/Core.h"
#include "track/TrackMeshes.h"
#include "track/TrackNearest.h"
#include "track/TrackPlan.h"
#include "track/TrackTerrain.h"

namespace game {

void AddTrackScenery(engine::Scene& scene, engine::Transform* parent, const TrackDescription& track,
                     const TrackCurve& curve, const TrackPlan& plan, const TrackMeshes& meshes,
                     const TrackNearest& nearest, const TrackTerrain& terrain, int treeCount = 140);

}  // namespace game
