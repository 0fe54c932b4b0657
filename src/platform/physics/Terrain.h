// A terrain in the scene: its data placed with its corner at the object's position (the terrain is
// never rotated or scaled). Its collision shape is the TerrainCollider on the same object.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/TerrainData.h"

namespace engine {

class TerrainCollider;

class Terrain : public Component {
    ENGINE_COMPONENT(Terrain)
  public:
    std::shared_ptr<TerrainData> terrainData;

    // The first active, enabled terrain of the active scene, or null.
    static Terrain* activeTerrain();
    static std::vector<Terrain*> activeTerrains();

    // The world position of the terrain's corner (x and z minimum, height 0).
    Vector3 GetPosition() const;
    // Height of the surface above the terrain's position at a world point's x and z.
    float SampleHeight(Vector3 worldPosition) const;
    // The collider that represents this terrain in the physics (on the same object), or null.
    TerrainCollider* collider() const;

    void Reflect(Reflector& r) override;
};

}  // namespace engine
