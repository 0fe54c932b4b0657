/*
 * Registers the capsule collider, exposes its settings after the base ones, and describes it to
 * the physics.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CapsuleCollider)

void CapsuleCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    Field(r, "radius", radius);
    Field(r, "height", height);
    Field(r, "direction", direction);
}

bool CapsuleCollider::DescribeShape(ShapeDesc& out) const {
    out.kind = ShapeDesc::Kind::Capsule;
    out.radius = radius;
    // Still end to end; Bullet's own capsule height leaves out the caps.
    out.height = height;
    out.direction = direction;
    return true;
}

}  // namespace engine
