/*
 * Handles what colliders have in common: joining and leaving the scene's physics, choosing a
 * material, finding the body they move with and summarizing their shape as a key. Enabling adds
 * the collider to the system; disabling and destruction both remove it through link_.system, if
 * set.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

// The instance material is cloned so that changing one collider's surface leaves the copy's alone.
// link_ is left at its defaults, so the copy starts unregistered.
Collider::Collider(const Collider& other)
    : Component(other),
      isTrigger(other.isTrigger),
      center(other.center),
      sharedMaterial(other.sharedMaterial),
      instance_(other.instance_ ? std::make_shared<PhysicMaterial>(*other.instance_) : nullptr) {}

Collider::~Collider() {
    if (link_.system) link_.system->Remove(this);
}

std::shared_ptr<PhysicMaterial> Collider::material() {
    if (!instance_) {
        instance_ = sharedMaterial ? sharedMaterial->MakeInstance()
                                   : std::make_shared<PhysicMaterial>("Default (Instance)");
    }
    return instance_;
}

// Stores the given object without cloning it; null makes sharedMaterial apply again.
void Collider::SetMaterial(std::shared_ptr<PhysicMaterial> m) {
    instance_ = std::move(m);
}

const std::shared_ptr<PhysicMaterial>& Collider::activeMaterial() const {
    return instance_ ? instance_ : sharedMaterial;
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!gameObject()) return nullptr;
    for (Transform* t = transform(); t; t = t->parent()) {
        // Asked for every wheel every step: the object's remembered first body answers unless it
        // is switched off (then a later enabled one may count).
        Rigidbody* first = t->gameObject()->GetComponent<Rigidbody>();
        // Objects without an enabled body are passed over and the search goes on with the parent.
        if (!first) continue;
        if (first->enabled()) return first;
        for (Rigidbody* rb : t->gameObject()->GetComponents<Rigidbody>())
            if (rb->enabled()) return rb;
    }
    return nullptr;
}

void Collider::Reflect(Reflector& r) {
    Field(r, "isTrigger", isTrigger);
    Field(r, "center", center);
    Field(r, "sharedMaterial", sharedMaterial);
}

void Collider::OnEnable() {
    if (Scene* s = scene())
        if (PhysicsSystem* p = PhysicsSystem::Of(*s)) p->Add(this);
}

void Collider::OnDisable() {
    if (link_.system) link_.system->Remove(this);
}

// Covers only what DescribeShape reports, so centre, trigger flag and material do not alter the
// key. No shape gives 0.
size_t Collider::ShapeKey() const {
    ShapeDesc d;
    if (!DescribeShape(d)) return 0;
    ShapeKeyMix h(static_cast<size_t>(d.kind) + 1);
    h.Add(d.halfExtents.x), h.Add(d.halfExtents.y), h.Add(d.halfExtents.z), h.Add(d.radius), h.Add(d.height);
    h.Add(static_cast<size_t>(d.direction));
    h.Add(d.mesh.get());
    // A mesh edited in place keeps its address, so its version has to count too.
    if (d.mesh) h.Add(static_cast<size_t>(d.mesh->version));
    h.Add(static_cast<size_t>(d.convex ? 1 : 2));
    return h.value;
}

}  // namespace engine
