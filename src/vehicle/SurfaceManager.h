// The scene's list of surfaces a wheel can roll on: terrain texture layers and physics materials,
// each with the smoke or dust, the skid sound and whether skid marks may be laid there.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/render/Texture.h"

class SurfaceManager : public engine::Component {
    ENGINE_COMPONENT(SurfaceManager)
  public:
    enum class SurfaceType { OnRoad = 0, OffRoad = 1 };

    struct TerrainSurface {
        std::string surfaceName;  // for the level designer only
        SurfaceType surfaceType = SurfaceType::OnRoad;
        std::shared_ptr<engine::Texture> texture;      // the terrain layer's texture, compared by identity
        engine::Ref<engine::GameObject> skidParticle;  // template with a particle system; may be empty
        std::shared_ptr<engine::AudioClip> skidSound;
        bool allowSkidmark = false;
        void Reflect(engine::Reflector& r);
    };

    struct PhysicMaterialSurface {
        std::string surfaceName;
        SurfaceType surfaceType = SurfaceType::OnRoad;
        std::shared_ptr<engine::PhysicMaterial> physicMaterial;  // matched by name
        engine::Ref<engine::GameObject> skidParticle;
        std::shared_ptr<engine::AudioClip> skidSound;
        bool allowSkidmark = false;
        void Reflect(engine::Reflector& r);
    };

    std::vector<TerrainSurface> terrainSurfaceTypes;
    std::vector<PhysicMaterialSurface> physicMaterialSurface;

    void Reflect(engine::Reflector& r) override;
};

ENGINE_ENUM_NAMES(SurfaceManager::SurfaceType, "OnRoad", "OffRoad")
