/*
 * Mirrors a scene's bodies and colliders into a PhysicsWorld, steps it, and carries poses and
 * contacts back. Each component holds a worldLink with its world id and the values last sent, and
 * a sync compares against these so that unchanged objects cost little. Add and Remove only keep
 * the lists, links and dirty flags, apart from bodies, which are created at once; Sync does the
 * rest, bodies before colliders. Poses written back are recorded in the link too, so the next sync
 * can tell a game-code write from the step's own result.
 */
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelSolver.h"

namespace engine {

namespace {

// Physics runs first among the scene's systems: later systems (sound, drawing) see this step's poses.
const SceneSystemRegistration g_registration(0, [](Scene& scene) -> std::unique_ptr<SceneSystem> {
    return std::make_unique<PhysicsSystem>(scene);
});

// The limit is on the squared length: 1e-10 means points up to about 0.00001 apart count as the
// same.
bool Near(Vector3 a, Vector3 b) {
    return (a - b).sqrMagnitude() <= 1e-10f;
}
bool Near(Quaternion a, Quaternion b) {
    // q and -q are the same rotation although their dot product is -1, so the sign is dropped.
    return std::fabs(Quaternion::Dot(a, b)) >= 1 - 1e-9f;
}

bool Live(const Component* c) {
    return c && c->IsAlive() && c->gameObject() && !c->gameObject()->destroyed();
}
// Stricter than Live: a disabled or inactive component is still live, but has no place in the
// world until it is switched on again.
bool Simulated(const Component* c) {
    return Live(c) && c->enabled() && c->gameObject()->activeInHierarchy();
}

}  // namespace

uint64_t PhysicsSystem::ChainVersion(const Transform* t, const Transform* stop) {
    uint64_t v = 0;
    // The + 1 makes the depth of the chain count as well: versions 3 and 0 give 4 + 1 = 5, while
    // the first transform alone gives 4. The sum is meant for equality tests against a stored one,
    // not for ordering.
    for (; t && t != stop; t = t->parent()) v += t->version() + 1;
    return v;
}

// A step's contact, kept by handle while the handlers run.
struct PendingEvent {
    Ref<Collider> a, b;
    ContactPair::Phase phase = ContactPair::Phase::Enter;
    bool trigger = false;
    Vector3 relativeVelocity;
    std::vector<ContactPointData> points;
};

// What one round of handlers works with, kept from step to step so that a race's steady stream of
// contacts allocates nothing.
struct DispatchScratch {
    std::vector<PendingEvent> events;
    std::vector<Ref<Component>> receivers;
    Collision collision;
};

// The pointers own nothing. A component has to be taken out through Remove before it dies, or the
// next pass over these lists reads freed memory.
struct PhysicsSystem::Lists {
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<Collider*> active;  // the colliders each step goes through (see SyncColliders)
    std::vector<WheelCollider*> wheels;
    WheelSolver wheelSolver;
    DispatchScratch scratch;
};

PhysicsSystem::PhysicsSystem(Scene& scene)
    : scene_(scene), world_(std::make_unique<PhysicsWorld>()), lists_(std::make_unique<Lists>()) {
    // The wheels thus run from inside world_->Step, after Sync has placed the bodies for this
    // step.
    world_->SetPreStepCallback([this](float dt) { StepWheels(dt); });
    SyncLayerMatrix();
}

PhysicsSystem::~PhysicsSystem() {
    // Components that outlive the scene's physics (moved to another scene) must not call back.
    for (Rigidbody* b : lists_->bodies) b->worldLink() = {};
    for (Collider* c : lists_->colliders) c->worldLink() = {};
    for (WheelCollider* w : lists_->wheels) w->worldLink() = {};
}

PhysicsSystem* PhysicsSystem::Of(const Scene& scene) {
    return scene.GetSystem<PhysicsSystem>();
}

PhysicsSystem* PhysicsSystem::Active() {
    Engine* e = Engine::Current();
    return e ? Of(e->scene()) : nullptr;
}

// ---- registration ----

void PhysicsSystem::Add(Rigidbody* body) {
    queryDirty_ = true;
    everything_ = true;
    ++epoch_;
    auto& l = lists_->bodies;
    // Adding a body twice keeps one entry, so enabling code may call this freely.
    if (std::find(l.begin(), l.end(), body) == l.end()) l.push_back(body);
    body->worldLink().system = this;
    // A new body can take over colliders that are already in the world as static geometry, so the
    // next SyncColliders has to look up each collider's body again.
    structureDirty_ = true;
    ++epoch_;
    // Made at once, so that forces added right after AddComponent are not lost.
    SyncBodies();
}

void PhysicsSystem::Remove(Rigidbody* body) {
    queryDirty_ = true;
    everything_ = true;
    ++epoch_;
    // Unlink comes before the erase and before the link's system is cleared; it frees the world
    // body together with the colliders on it.
    Unlink(body);
    std::erase(lists_->bodies, body);
    body->worldLink().system = nullptr;
    structureDirty_ = true;
    ++epoch_;
}

void PhysicsSystem::Add(Collider* collider) {
    queryDirty_ = true;
    everything_ = true;
    ++epoch_;
    // A wheel is a Collider too, but it is kept in its own list: SyncColliders does not see it, so
    // it gets no world collider and is handled by the wheel solver.
    if (auto* w = dynamic_cast<WheelCollider*>(collider)) {
        Add(w);
        return;
    }
    auto& l = lists_->colliders;
    if (std::find(l.begin(), l.end(), collider) == l.end()) l.push_back(collider);
    collider->worldLink().system = this;
    // Makes SyncCollider look up the attached body afresh instead of trusting the link.
    collider->worldLink().dirty = true;
}

void PhysicsSystem::Remove(Collider* collider) {
    queryDirty_ = true;
    everything_ = true;
    ++epoch_;
    // No type test here: this also runs from a collider's destructor.
    auto& l = lists_->colliders;
    if (std::find(l.begin(), l.end(), collider) != l.end()) {
        Unlink(collider);
        std::erase(l, collider);
        std::erase(lists_->active, collider);
    }
    // Compares addresses after an upcast, which needs no dynamic type. A collider that was a wheel
    // is found here, since it was not in the collider list above.
    std::erase_if(lists_->wheels,
                  [collider](WheelCollider* w) { return static_cast<Collider*>(w) == collider; });
    collider->worldLink().system = nullptr;
}

void PhysicsSystem::Add(WheelCollider* wheel) {
    queryDirty_ = true;
    everything_ = true;
    ++epoch_;
    auto& l = lists_->wheels;
    if (std::find(l.begin(), l.end(), wheel) == l.end()) l.push_back(wheel);
    wheel->worldLink().system = this;
}

void PhysicsSystem::Remove(WheelCollider* wheel) {
    Remove(static_cast<Collider*>(wheel));
}

// Puts the link back to "not in the world". The zero id alone forces a rebuild at the next sync,
// so the old pose and material values may stay in the link.
void PhysicsSystem::Unlink(Collider* c) {
    Collider::WorldLink& l = c->worldLink();
    if (l.collider) world_->DestroyCollider(l.collider);
    l.collider = 0;
    l.body = 0;
    l.rigidbody = nullptr;
    l.dirty = true;
}

void PhysicsSystem::Unlink(Rigidbody* b) {
    Rigidbody::WorldLink& l = b->worldLink();
    // No world body means nothing to undo, as for a body that was switched off before it was
    // removed.
    if (!l.body) return;
    // Its colliders go with the world body; they come back as static geometry or on another body.
    for (Collider* c : lists_->colliders)
        if (c->worldLink().body == l.body) Unlink(c);
    world_->DestroyBody(l.body);
    l.body = 0;
    l.layer = -1;
}

// ---- keeping the world in step with the scene ----

void PhysicsSystem::SyncLayerMatrix() {
    // Entries from Layers::kCount up to 32 stay zero.
    std::array<uint32_t, 32> want{};
    for (int a = 0; a < Layers::kCount; ++a) want[static_cast<size_t>(a)] = Layers::CollisionMask(a);
    world_->SetLayerMatrix(want);
}

void PhysicsSystem::SyncBodies() {
    for (Rigidbody* b : lists_->bodies) {
        Rigidbody::WorldLink& l = b->worldLink();
        // A body that is switched off stays in the list but loses its world body. Once switched on
        // again it gets a new one below, at the pose its transform has by then.
        if (!Simulated(b)) {
            if (l.body) {
                Unlink(b);
                structureDirty_ = true;
                ++epoch_;
            }
            continue;
        }
        Transform* t = b->transform();
        if (!l.body) {
            Vector3 p = t->position();
            Quaternion q = t->rotation();
            BodyDesc d;
            d.mass = b->mass();
            d.position = p;
            d.rotation = q;
            d.isKinematic = b->isKinematic();
            d.useGravity = b->useGravity();
            d.layer = b->gameObject()->layer;
            d.user = b;
            l.body = world_->CreateBody(d);
            // The pose sent is remembered as the baseline that later transform writes are measured
            // against.
            l.position = p;
            l.rotation = q;
            l.version = ChainVersion(t, nullptr);
            l.layer = d.layer;
            b->ApplySettingsToWorld();
            structureDirty_ = true;
            ++epoch_;
            continue;
        }
        // Two tests, cheap one first: an unchanged version sum skips working out the world pose,
        // and the pose comparison then drops writes that changed nothing, such as setting a
        // transform to where it already is.
        if (uint64_t v = ChainVersion(t, nullptr); v != l.version) {
            l.version = v;
            Vector3 p = t->position();
            Quaternion q = t->rotation();
            if (!Near(p, l.position) || !Near(q, l.rotation)) {
                // Game code wrote the transform: the body jumps there and keeps its motion.
                world_->SetBodyPose(l.body, p, q);
                l.position = p;
                l.rotation = q;
            }
        }
        if (b->gameObject()->layer != l.layer) {
            l.layer = b->gameObject()->layer;
            world_->SetBodyLayer(l.body, l.layer);
        }
    }
}

void PhysicsSystem::SyncColliders() {
    // Taken and cleared together, so that one structural change causes one full lookup of bodies,
    // not one per step.
    bool structure = structureDirty_;
    structureDirty_ = false;
    // Static colliders are gone through only when something may have changed them: colliders or
    // bodies came or went, a transform they hang from moved, or code asked for it. Otherwise only
    // the colliders on bodies and those not yet in the world are.
    const uint64_t watched = Transform::watchedChanges();
    const bool everything = structure || everything_ || watched != watchedChanges_;
    everything_ = false;
    std::vector<Collider*>& active = lists_->active;
    // A full pass builds the active list anew from the return values of SyncCollider. In a short
    // pass the loop runs over that same list, so nothing may be added to it; a collider that has
    // turned static meanwhile just stays on it until the next full pass.
    if (everything) active.clear();
    for (Collider* c : everything ? lists_->colliders : active) {
        if (SyncCollider(c, structure) && everything) active.push_back(c);
    }
    // Read again after the loop, so that changes counted during the pass do not cause another full
    // pass next step.
    watchedChanges_ = Transform::watchedChanges();
}

// Brings one collider up to date; false once it is static geometry in the world, which later
// steps then leave alone.
bool PhysicsSystem::SyncCollider(Collider* c, bool structure) {
    {
        Collider::WorldLink& l = c->worldLink();
        if (!Simulated(c)) {
            // Returning true keeps a switched-off collider on the active list, where the next step
            // can notice that it is back.
            if (l.collider) Unlink(c);
            return true;
        }
        Rigidbody* rb = l.rigidbody;
        if (structure || l.dirty || !l.collider) {
            rb = c->attachedRigidbody();
            // A body that is switched off, belongs to another scene's physics or has no world body
            // yet counts as none, and the collider becomes static geometry.
            if (rb && (!Simulated(rb) || rb->worldLink().system != this || !rb->worldLink().body))
                rb = nullptr;
        }
        BodyId body = rb ? rb->worldLink().body : 0;
        Transform* t = c->transform();
        size_t key = c->ShapeKey();
        int layer = c->gameObject()->layer;
        // Lists what cannot be changed on an existing world collider here. The layer matters only
        // for a trigger on a body: a solid one takes the body's layer, and a static one is updated
        // in place further down.
        bool rebuild = !l.collider || body != l.body || key != l.shapeKey || c->isTrigger != l.trigger ||
                       (rb && layer != l.layer && c->isTrigger);
        // The sum stops below the body's transform, so a body driving along does not make its own
        // colliders look moved. For static geometry it runs up to the root.
        uint64_t version = ChainVersion(t, rb ? rb->transform() : nullptr);
        const bool moved = rebuild || version != l.version;
        Vector3 pos = l.position, scale = l.scale;
        Quaternion rot = l.rotation;
        if (moved) {
            scale = t->lossyScale();
            Vector3 worldPos = t->TransformPoint(c->center);
            Quaternion worldRot = t->rotation();
            pos = worldPos;
            rot = worldRot;
            if (rb) {
                Transform* bt = rb->transform();
                Quaternion inv = bt->rotation().Inverse();
                // World pose to body-local pose: with an unrotated body at (10, 0, 0) and the
                // collider's centre at (10, 1, 0), the world gets (0, 1, 0).
                pos = inv * (worldPos - bt->position());
                rot = inv * worldRot;
            }
            // Scale goes into the shape description, so a change needs a new collider, not just a
            // new pose.
            if (!Near(scale, l.scale)) rebuild = true;
        }
        l.version = version;
        const std::shared_ptr<PhysicMaterial>& mat = c->activeMaterial();
        // The fallbacks equal PhysicMaterial's own defaults. Only the sliding friction is passed
        // on; staticFriction is not read here.
        float friction = mat ? mat->dynamicFriction : 0.6f;
        float bounce = mat ? mat->bounciness : 0.0f;
        if (rebuild) {
            if (l.collider) world_->DestroyCollider(l.collider);
            l.collider = 0;
            ColliderDesc d;
            // Without a usable shape the collider stays out of the world, and dirty plus true have
            // it tried again at each step.
            if (!c->DescribeShape(d.shape)) {
                l.dirty = true;
                return true;
            }
            d.shape.scale = scale;
            d.position = pos;
            d.rotation = rot;
            d.isTrigger = c->isTrigger;
            d.friction = friction;
            d.bounciness = bounce;
            d.layer = rb ? (c->isTrigger ? layer : rb->gameObject()->layer) : layer;
            // ColliderOf casts this pointer back, so it must be stored as a Collider*.
            d.user = c;
            l.collider = world_->CreateCollider(d, body);
            l.body = body;
            l.rigidbody = rb;
            l.shapeKey = key;
            l.trigger = c->isTrigger;
            l.position = pos;
            l.rotation = rot;
            l.scale = scale;
            l.layer = layer;
            l.friction = friction;
            l.bounciness = bounce;
            l.dirty = false;
            // Static geometry leaves the active list, so its whole parent chain is watched: a
            // later move of any of these transforms shows up in watchedChanges and brings on a
            // full pass.
            if (!rb)
                for (Transform* up = t; up; up = up->parent()) up->Watch();
            return rb != nullptr;
        }
        if (moved && (!Near(pos, l.position) || !Near(rot, l.rotation))) {
            world_->SetColliderPose(l.collider, pos, rot);
            l.position = pos;
            l.rotation = rot;
        }
        if (layer != l.layer) {
            l.layer = layer;
            // On a body there is nothing to send: a trigger was already rebuilt above, and a solid
            // collider follows SetBodyLayer.
            if (!rb) world_->SetColliderLayer(l.collider, layer);
        }
        if (friction != l.friction || bounce != l.bounciness) {
            world_->SetColliderMaterial(l.collider, friction, bounce);
            l.friction = friction;
            l.bounciness = bounce;
        }
        return rb != nullptr;
    }
}

void PhysicsSystem::Sync() {
    // Bodies go before colliders because a collider is created on its body's world id, and because
    // SyncBodies may set structureDirty_, which SyncColliders consumes.
    queryDirty_ = false;
    SyncLayerMatrix();
    SyncBodies();
    SyncColliders();
}

void PhysicsSystem::WriteBackPoses() {
    for (Rigidbody* b : lists_->bodies) {
        Rigidbody::WorldLink& l = b->worldLink();
        if (!l.body || !Simulated(b)) continue;
        Transform* t = b->transform();
        // This is the pose at the start of the step, with any teleport already applied by
        // SyncBodies, so drawing does not sweep a body across the jump.
        l.previousPosition = l.position;
        l.previousRotation = l.rotation;
        Vector3 p = world_->BodyPosition(l.body);
        Quaternion q = world_->BodyRotation(l.body);
        // A resting body's transform is not written, which leaves its version alone.
        if (!Near(p, l.position) || !Near(q, l.rotation)) t->SetPositionAndRotation(p, q);
        // What the transform reports back (parents may round it) is what the next Sync compares.
        l.position = t->position();
        l.rotation = t->rotation();
        l.version = ChainVersion(t, nullptr);
    }
}

void PhysicsSystem::BeginInterpolatedPoses(float t) {
    // A non-finite t draws the last step's pose. Otherwise t blends: from x = 0 to x = 4, 0.25
    // draws at x = 1.
    t = std::clamp(std::isfinite(t) ? t : 1.0f, 0.0f, 1.0f);
    for (Rigidbody* b : lists_->bodies) {
        Rigidbody::WorldLink& l = b->worldLink();
        // Before the first step there is no earlier pose to blend from. The drawn flag keeps a
        // second Begin without an End from moving a body again.
        if (!l.body || !Simulated(b) || b->isKinematic() || l.drawn || steps_ == 0) continue;
        Transform* tr = b->transform();
        // Only a body still where the last step left it: one teleported since is drawn where it is.
        if (ChainVersion(tr, nullptr) != l.version) continue;
        l.drawn = true;
        tr->SetPositionAndRotation(Vector3::Lerp(l.previousPosition, l.position, t),
                                   Quaternion::Slerp(l.previousRotation, l.rotation, t));
    }
}

void PhysicsSystem::EndInterpolatedPoses() {
    for (Rigidbody* b : lists_->bodies) {
        Rigidbody::WorldLink& l = b->worldLink();
        // Touches just the bodies that Begin moved, so a pose written to one it skipped survives.
        if (!l.drawn) continue;
        l.drawn = false;
        Transform* tr = b->transform();
        tr->SetPositionAndRotation(l.position, l.rotation);
        // Back where the step left it: not a teleport.
        l.version = ChainVersion(tr, nullptr);
    }
}

void PhysicsSystem::StepWheels(float dt) {
    lists_->wheelSolver.Step(*this, lists_->wheels, dt);
}

void PhysicsSystem::OnFixedStep(float dt) {
    Sync();
    world_->Step(dt);
    // Counted before the events go out, so a handler reading stepCount() sees the step that caused
    // its contact.
    ++steps_;
    WriteBackPoses();
    DispatchEvents();
}

// ---- events ----

void PhysicsSystem::SetWheelRoundsInFull(bool full) {
    lists_->wheelSolver.SetRoundsInFull(full);
}
uint64_t PhysicsSystem::wheelRounds() const {
    return lists_->wheelSolver.rounds();
}

Collider* PhysicsSystem::ColliderOf(ColliderId id) const {
    auto* c = static_cast<Collider*>(world_->ColliderUser(id));
    // A component that is being destroyed counts as gone even while the world still holds its
    // collider.
    return Live(c) ? c : nullptr;
}

namespace {

// The objects that hear about a collider's contacts: its own object, and its body's object when the
// body sits higher up the hierarchy.
void Receivers(Collider* c, std::vector<Ref<Component>>& out) {
    out.clear();
    auto addAll = [&out](GameObject* go) {
        // Handles rather than pointers, since one handler may destroy a component further down the
        // list.
        for (auto& comp : go->components())
            if (comp->IsAlive()) out.emplace_back(comp.get());
    };
    addAll(c->gameObject());
    if (Rigidbody* rb = c->worldLink().rigidbody; rb && Live(rb) && rb->gameObject() != c->gameObject())
        addAll(rb->gameObject());
}

// Asks whether both colliders are still there and switched on, not whether they overlap. It is
// repeated before each handler because the previous one may have destroyed or disabled either
// side.
bool StillTouching(const Ref<Collider>& a, const Ref<Collider>& b) {
    Collider* ca = a.get();
    Collider* cb = b.get();
    return ca && cb && Live(ca) && Live(cb) && ca->gameObject()->activeInHierarchy() &&
           cb->gameObject()->activeInHierarchy() && ca->enabled() && cb->enabled();
}

}  // namespace

void PhysicsSystem::DispatchEvents() {
    const auto& pairs = world_->Pairs();
    if (pairs.empty()) return;
    // Take a copy first: handlers may destroy, deactivate or move things, which changes the world.
    // A handler that steps the physics again gets scratch of its own.
    DispatchScratch local;
    DispatchScratch& scratch = dispatching_ ? local : lists_->scratch;
    std::vector<PendingEvent>& events = scratch.events;
    MakeSlotsFor(events, std::max(pairs.size(), world_->PlannedPairs()));
    // Pairs with a missing side are skipped, so fewer slots may be filled than exist. The loop
    // below must stop at count, as later slots can hold an earlier step's events.
    size_t count = 0;
    for (const ContactPair& p : pairs) {
        Collider* a = ColliderOf(p.a);
        Collider* b = ColliderOf(p.b);
        if (!a || !b) continue;
        PendingEvent& e = events[count++];
        e.a = Ref<Collider>(a);
        e.b = Ref<Collider>(b);
        e.phase = p.phase;
        e.trigger = p.trigger;
        e.relativeVelocity = p.relativeVelocity;
        e.points = p.points;
    }
    // The old value is put back at the end instead of false: when a nested dispatch finishes, the
    // outer one is still using the shared scratch.
    const bool nested = dispatching_;
    dispatching_ = true;
    std::vector<Ref<Component>>& receivers = scratch.receivers;
    for (size_t i = 0; i < count; ++i) {
        const PendingEvent& e = events[i];
        // Each pair is told twice, once from either collider's point of view.
        for (int side = 0; side < 2; ++side) {
            if (!StillTouching(e.a, e.b)) break;
            Collider* self = side == 0 ? e.a.get() : e.b.get();
            Collider* other = side == 0 ? e.b.get() : e.a.get();
            Ref<Collider> otherRef(other);
            Receivers(self, receivers);
            if (e.trigger) {
                for (auto& r : receivers) {
                    if (!StillTouching(e.a, e.b)) break;
                    Component* comp = r.get();
                    if (!comp) continue;
                    switch (e.phase) {
                        case ContactPair::Phase::Enter:
                            comp->OnTriggerEnter(*otherRef.get());
                            break;
                        case ContactPair::Phase::Stay:
                            comp->OnTriggerStay(*otherRef.get());
                            break;
                        case ContactPair::Phase::Exit:
                            comp->OnTriggerExit(*otherRef.get());
                            break;
                    }
                }
                continue;
            }
            Collision& col = scratch.collision;
            col.collider = other;
            col.rigidbody = other->worldLink().rigidbody;
            // The pair's values are stored from a's side, so b gets them negated: a velocity of
            // (0, 0, 5) becomes (0, 0, -5), and the contact normals turn round likewise.
            col.relativeVelocity = side == 0 ? e.relativeVelocity : -e.relativeVelocity;
            col.contacts.clear();
            KeepRoomFor(col.contacts, e.points.size());
            for (const ContactPointData& pt : e.points)
                col.contacts.push_back(
                    {pt.point, side == 0 ? pt.normal : -pt.normal, pt.separation, self, other});
            for (auto& r : receivers) {
                if (!StillTouching(e.a, e.b)) break;
                Component* comp = r.get();
                if (!comp) continue;
                switch (e.phase) {
                    case ContactPair::Phase::Enter:
                        comp->OnCollisionEnter(col);
                        break;
                    case ContactPair::Phase::Stay:
                        comp->OnCollisionStay(col);
                        break;
                    case ContactPair::Phase::Exit:
                        comp->OnCollisionExit(col);
                        break;
                }
            }
        }
    }
    dispatching_ = nested;
    receivers.clear();
}

// ---- queries ----

namespace {

bool InHierarchy(const GameObject* ignore, const Collider* c) {
    if (!ignore) return false;
    // Walks up from the collider, so naming a bike's root object leaves out the colliders of all
    // its children.
    for (Transform* t = c->transform(); t; t = t->parent())
        if (t->gameObject() == ignore) return true;
    return false;
}

}  // namespace

std::optional<RaycastHit> PhysicsSystem::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                                 uint32_t layerMask, const GameObject* ignore) {
    if (queryDirty_) Sync();
    PhysicsWorld::ColliderFilter accept;
    // The filter runs inside the world's search, so the nearest collider outside the ignored
    // hierarchy is found. Dropping an ignored hit afterwards would lose whatever lies behind it.
    if (ignore)
        accept = [this, ignore](ColliderId id) {
            Collider* c = ColliderOf(id);
            return c && !InHierarchy(ignore, c);
        };
    auto hit = world_->Raycast(origin, direction, maxDistance, layerMask, accept);
    if (!hit) return std::nullopt;
    Collider* c = ColliderOf(hit->collider);
    if (!c) return std::nullopt;
    RaycastHit out;
    out.collider = c;
    out.point = hit->point;
    out.normal = hit->normal;
    out.distance = hit->distance;
    return out;
}

std::vector<RaycastHit> PhysicsSystem::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                  uint32_t layerMask, const GameObject* ignore) {
    if (queryDirty_) Sync();
    std::vector<RaycastHit> out;
    for (const RayHitData& h : world_->RaycastAll(origin, direction, maxDistance, layerMask)) {
        Collider* c = ColliderOf(h.collider);
        // Filtering afterwards is enough here, because the hits behind an ignored one are in the
        // list as well. The world's order is kept.
        if (!c || InHierarchy(ignore, c)) continue;
        RaycastHit r;
        r.collider = c;
        r.point = h.point;
        r.normal = h.normal;
        r.distance = h.distance;
        out.push_back(r);
    }
    return out;
}

}  // namespace engine
