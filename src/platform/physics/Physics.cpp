/*
 * Forwards queries and settings to the PhysicsSystem of the engine's current scene and turns the
 * colliders held by hits and contacts into their scene objects. No state is kept here: the system
 * is looked up again on each call, and without one a ray finds nothing and a world setting is
 * dropped. The layer matrix calls go to Layers instead and need no system.
 */
#include "platform/physics/Physics.h"

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}
GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.get();
    return c ? c->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
    Collider* c = collider.get();
    return c ? c->transform() : nullptr;
}

GameObject* Collision::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}
Transform* Collision::transform() const {
    return collider ? collider->transform() : nullptr;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, const GameObject* ignore) {
    // Cleared before the early returns, so a caller that reuses one RaycastHit does not read the
    // previous ray's hit after a miss.
    hit = {};
    PhysicsSystem* p = PhysicsSystem::Active();
    if (!p) return false;
    auto h = p->Raycast(origin, direction, maxDistance, layerMask, ignore);
    if (!h) return false;
    hit = *h;
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            uint32_t layerMask, const GameObject* ignore) {
    PhysicsSystem* p = PhysicsSystem::Active();
    return p ? p->RaycastAll(origin, direction, maxDistance, layerMask, ignore) : std::vector<RaycastHit>{};
}

Vector3 Physics::gravity() {
    PhysicsSystem* p = PhysicsSystem::Active();
    return p ? p->world().gravity() : Vector3{0, -9.81f, 0};
}

void Physics::SetGravity(Vector3 g) {
    // A NaN or infinite component leaves the old gravity in force.
    if (!g.IsFinite()) return;
    if (PhysicsSystem* p = PhysicsSystem::Active()) p->world().SetGravity(g);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    // Layers stores which pairs do collide, hence the inverted flag here and in the getter.
    Layers::SetCollision(a, b, !ignore);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return !Layers::CollisionEnabled(a, b);
}

void Physics::SyncTransforms() {
    if (PhysicsSystem* p = PhysicsSystem::Active()) {
        // Must come before Sync, which otherwise skips static colliders when no watched change was
        // counted.
        p->MarkDirty();
        p->Sync();
    }
}

}  // namespace engine
