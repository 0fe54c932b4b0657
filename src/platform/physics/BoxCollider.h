#pragma once

#include "platform/physics/Collider.h"

namespace engine {

// A box of `size` metres (before the object's scale), centred on `center`.
class BoxCollider : public Collider {
    ENGINE_COMPONENT(BoxCollider)
  public:
    Vector3 size{1, 1, 1};

    void Reflect(Reflector& r) override;
    bool DescribeShape(ShapeDesc& out) const override;
};

}  // namespace engine
