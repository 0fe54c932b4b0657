/*
 * Describes a ball to the physics by its unscaled radius, and reflects that radius after the
 * fields the base collider handles.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SphereCollider)

void SphereCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    Field(r, "radius", radius);
}

bool SphereCollider::DescribeShape(ShapeDesc& out) const {
    out.kind = ShapeDesc::Kind::Sphere;
    out.radius = radius;
    return true;
}

}  // namespace engine
