// The scenery that gives each kind of track its character, added beside the common trackside
// furniture: a harbour's warehouses, container stacks, cranes and quay; the country's farmhouses,
// barns, hay bales and fences. The coast keeps the common furniture and its woods.
#pragma once

#include <string>

#include "platform/core/Core.h"
#include "track/TrackMeshes.h"
#include "track/TrackNearest.h"
#include "track/TrackTerrain.h"

namespace game {

// How many trees the common furniture plants for a kind of scenery.
int SceneryTreeCount(const std::string& scenery);

void AddSceneryOfKind(const std::string& scenery, engine::Scene& scene, engine::Transform* parent,
                      const TrackDescription& track, const TrackCurve& curve, const TrackNearest& nearest,
                      const TrackTerrain& terrain);

}  // namespace game
