/*
 * Turns a track's terrain layers and road materials into the tables that each wheel searches, by
 * texture on terrain and by material name on roads. Whether a layer is off-road decides its
 * particles, sound and marks together. The scene objects made here must exist before a `Wheels`
 * component starts, since it looks them up once in its `Start`.
 */
#include "vehicle/TrackSurfaces.h"

#include <algorithm>

#include "platform/assets/Resources.h"
#include "platform/audio/SoundSynth.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "vehicle/BikeBuilder.h"
#include "vehicle/Skidmark.h"

SurfaceManager* AddTrackSurfaces(engine::Scene& scene, const TrackSurfaceOptions& options) {
    engine::GameObject* smoke = engine::Resources::LoadTemplate(kTyreSmokeTemplate);
    engine::GameObject* dust = engine::Resources::LoadTemplate(kOffRoadDustTemplate);
    auto* manager = scene.CreateGameObject("SurfaceManager")->AddComponent<SurfaceManager>();
    for (const engine::TerrainLayer& layer : options.terrainLayers) {
        // The match is on the exact layer name, so a name in `offRoadLayers` that fits no layer
        // has no effect.
        bool offRoad = std::find(options.offRoadLayers.begin(), options.offRoadLayers.end(), layer.name) !=
                       options.offRoadLayers.end();
        SurfaceManager::TerrainSurface s;
        s.surfaceName = layer.name;
        s.surfaceType = offRoad ? SurfaceManager::SurfaceType::OffRoad : SurfaceManager::SurfaceType::OnRoad;
        s.texture = std::dynamic_pointer_cast<engine::Texture>(layer.diffuseTexture);
        // A layer without a texture passes silently; the warning is for one whose texture is of
        // another kind, which the cast turns into null.
        if (!s.texture && layer.diffuseTexture)
            engine::Log::Warning("Track surfaces: layer '" + layer.name +
                                 "' has a texture that is not a Texture");
        s.skidParticle = offRoad ? dust : smoke;
        s.skidSound = offRoad ? engine::SoundSynth::OffRoadRumble() : engine::SoundSynth::TyreSkid();
        s.allowSkidmark = !offRoad;
        manager->terrainSurfaceTypes.push_back(s);
    }
    for (const auto& material : options.roadMaterials) {
        // The name is read from the material next, so null entries have to go first.
        if (!material) continue;
        SurfaceManager::PhysicMaterialSurface s;
        s.surfaceName = material->name;
        s.physicMaterial = material;
        s.skidParticle = smoke;
        s.skidSound = engine::SoundSynth::TyreSkid();
        s.allowSkidmark = true;
        manager->physicMaterialSurface.push_back(s);
    }
    engine::GameObject* marks = scene.CreateGameObject("Skidmarks");
    marks->AddComponent<Skidmark>()->skidmarksMaterial =
        std::make_shared<engine::Material>(engine::Shader::Find("Skidmarks"));
    return manager;
}
