/*
 * Registers the box collider, exposes its size after the base settings, and describes it to the
 * physics by half extents, measured from the centre.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(BoxCollider)

void BoxCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    Field(r, "size", size);
}

bool BoxCollider::DescribeShape(ShapeDesc& out) const {
    out.kind = ShapeDesc::Kind::Box;
    out.halfExtents = size * 0.5f;
    return true;
}

}  // namespace engine
