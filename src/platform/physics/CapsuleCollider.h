#pragma once

#include "platform/physics/Collider.h"

namespace engine {

// A capsule along one of the object's axes; `height` is end to end, caps included.
class CapsuleCollider : public Collider {
    ENGINE_COMPONENT(CapsuleCollider)
  public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 x, 1 y, 2 z

    void Reflect(Reflector& r) override;
    bool DescribeShape(ShapeDesc& out) const override;
};

}  // namespace engine
