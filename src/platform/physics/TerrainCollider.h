#pragma once

#include <memory>

#include "platform/physics/Collider.h"
#include "platform/physics/TerrainData.h"

namespace engine {

// The height field of a terrain as static geometry. Without data of its own it uses the data of the
// Terrain on its object.
class TerrainCollider : public Collider {
    ENGINE_COMPONENT(TerrainCollider)
  public:
    std::shared_ptr<TerrainData> terrainData;

    // The data in use (its own or its terrain's).
    std::shared_ptr<TerrainData> data() const;

    void Reflect(Reflector& r) override;
    bool DescribeShape(ShapeDesc& out) const override;
    size_t ShapeKey() const override;
    // The material of the strongest layer at the point, where that layer has one.
    const std::shared_ptr<PhysicMaterial>& MaterialAt(Vector3 worldPoint) const override;
};

}  // namespace engine
