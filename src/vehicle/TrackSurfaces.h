// What a track scene needs for its bikes' wheels: the SurfaceManager with one entry per terrain
// layer and per road material, and the Skidmark renderer. Shared by every track builder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/TerrainData.h"
#include "vehicle/SurfaceManager.h"

struct TrackSurfaceOptions {
    std::vector<engine::TerrainLayer> terrainLayers;  // the terrain's layers, matched by texture
    std::vector<std::string> offRoadLayers;           // names of the layers that are off-road
    std::vector<std::shared_ptr<engine::PhysicMaterial>> roadMaterials;  // smoke and marks allowed
};

// Adds "SurfaceManager" and "Skidmarks" objects to the scene. Off-road layers get dust, the
// off-road rumble and no marks; other layers and the road materials get tyre smoke, the skid sound
// and marks.
SurfaceManager* AddTrackSurfaces(engine::Scene& scene, const TrackSurfaceOptions& options);
