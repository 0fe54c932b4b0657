// Wheels sits on each wheel collider of a bike. It finds out what the wheel rolls on (a physics
// material, or the strongest texture layer of the terrain), takes that surface's smoke or dust,
// skid sound and skid-mark rule from the scene's SurfaceManager, and every frame emits particles,
// lays skid marks and sets the skid sound's volume while the wheel should emit.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/ParticleSystem.h"
#include "vehicle/Skidmark.h"
#include "vehicle/SurfaceManager.h"

class Wheels : public engine::Component {
    ENGINE_COMPONENT(Wheels)
  public:
    engine::Ref<SurfaceManager> surfaceManager;     // without one the wheel stays idle
    std::shared_ptr<engine::Asset> currentTexture;  // terrain layer texture under the wheel, or none
    std::shared_ptr<engine::PhysicMaterial> currentPhysicMaterial;
    engine::Ref<engine::WheelCollider> wheelCollider;
    engine::WheelHit wheelHit;  // read this frame
    engine::Ref<Skidmark> skidmarks;
    int lastSkid = 0;  // this wheel's last skid-mark section; -1 means no open strip
    engine::Ref<engine::Terrain> terrain;
    std::shared_ptr<engine::TerrainData> terrainData;
    std::vector<engine::TerrainLayer> splatPrototypes;
    engine::Ref<engine::AudioSource> skidAudioSource;
    bool shouldEmit = false;
    engine::Ref<engine::ParticleSystem> particleToEmit;
    bool useSkidmarks = false;
    std::vector<std::string> wheelParticleChildren;

    // Suspension and wheel mass for the bike's set-up.
    void SetupWheelCollider(float mass, float spring, float damper);
    // Index of the strongest terrain layer at a world point (the first of equal weights; 0 for none).
    int GetTerrainTexture(engine::Vector3 worldPos);
    // The terrain layers' weights in the alpha-map cell under a world point.
    std::vector<float> GetTextureMix(engine::Vector3 worldPos);

    void Reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;

  private:
    // Finds the active terrain (kept in `terrain`) and the alpha-map cell under a world point; false
    // without a terrain that has layers.
    bool AlphamapCellAt(engine::Vector3 worldPos, int& mapX, int& mapZ);
    void ComponentSetup();
    void TerrainSetup();
    void DetectPhysicMaterial();
    void DetectTerrain();
    void Emission();
    template <class Surface>
    void ApplySurface(const Surface& surface);
    void CreateParticleChild(const engine::GameObject& particleTemplate);
    float BodySpeed() const;
    engine::Vector3 BodyVelocity() const;
};
