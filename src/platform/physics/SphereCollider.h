#pragma once

#include "platform/physics/Collider.h"

namespace engine {

// A ball of `radius` metres; the object's largest scale axis scales it.
class SphereCollider : public Collider {
    ENGINE_COMPONENT(SphereCollider)
  public:
    float radius = 0.5f;

    void Reflect(Reflector& r) override;
    bool DescribeShape(ShapeDesc& out) const override;
};

}  // namespace engine
