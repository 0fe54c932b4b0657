/*
 * Puts a Bullet rigid body world behind integer ids: calls look up a body record, do nothing or
 * return a default when the id has none, and pass the change on to Bullet. Bullet holds a body's
 * transform at its centre of mass, so poses are shifted by that offset on the way in and back on
 * the way out. A new set of solids or a new centre rebuilds the compound shape, then the mass and
 * inertia, then the axis freezes, in that order. Layer rows are read when an object is added, so a
 * later change re-adds it.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorldImpl.h"

namespace engine {

using bullet::FromBt;
using bullet::ToBt;

namespace {

// The freeze flags are used as plain bits here because SetConstraints receives and stores them as
// a uint32_t, which the code below tests with a bare &.
constexpr uint32_t Flag(RigidbodyConstraints c) {
    return static_cast<uint32_t>(c);
}
constexpr uint32_t kFreezePositionX = Flag(RigidbodyConstraints::FreezePositionX);
constexpr uint32_t kFreezePositionY = Flag(RigidbodyConstraints::FreezePositionY);
constexpr uint32_t kFreezePositionZ = Flag(RigidbodyConstraints::FreezePositionZ);
constexpr uint32_t kFreezeRotationX = Flag(RigidbodyConstraints::FreezeRotationX);
constexpr uint32_t kFreezeRotationY = Flag(RigidbodyConstraints::FreezeRotationY);
constexpr uint32_t kFreezeRotationZ = Flag(RigidbodyConstraints::FreezeRotationZ);
constexpr uint32_t kFreezeRotation = Flag(RigidbodyConstraints::FreezeRotation);

// Materials combine by averaging, so a grippy tyre on ice is half as grippy rather than nearly
// frictionless (Bullet multiplies by default).
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    // With friction 0.8 and 0.2 this gives 0.5, where multiplying would give 0.16.
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

// Decides which broadphase pairs reach the narrowphase: the layer matrix, never a body with its own
// parts, never two things that cannot move, and static or kinematic solids only meet dynamic bodies
// or triggers.
struct PairFilter final : btOverlapFilterCallback {
    const PhysicsWorld::Impl* w;
    explicit PairFilter(const PhysicsWorld::Impl* world) : w(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both sides have to accept the pair. The layer matrix is kept symmetric, so the two tests
        // agree for objects added with the same matrix.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        BodyId b0 = w->OwnerBody(o0), b1 = w->OwnerBody(o1);
        // Two objects without a body are scenery to each other, and that includes triggers: a
        // trigger with no body never pairs with a static wall.
        if (b0 == 0 && b1 == 0) return false;
        // A body's triggers are objects of their own, so without this test they would overlap the
        // solids of the body that carries them.
        if (b0 != 0 && b0 == b1) return false;
        bool t0 = IsTriggerObject(o0), t1 = IsTriggerObject(o1);
        bool dyn0 = !t0 && !o0->isStaticOrKinematicObject();
        bool dyn1 = !t1 && !o1->isStaticOrKinematicObject();
        // Solids of two kinematic bodies are dropped here, as is a kinematic solid against a
        // static one, while a kinematic solid against a trigger passes.
        return t0 || t1 || dyn0 || dyn1;
    }
};

}  // namespace

PhysicsWorld::Impl::Impl() {
    // These callbacks are Bullet globals, not members of one world, so setting them affects every
    // Bullet world in the process.
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world =
        std::make_unique<CappedWorld>(this, dispatcher.get(), broadphase.get(), solver.get(), config.get());
    filter = std::make_unique<PairFilter>(this);
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    world->setGravity(btVector3(0, 0, 0));  // bodies get gravity from Step
    // All bits set lets each layer meet each other one until SetLayerCollision or SetLayerMatrix
    // says otherwise.
    matrix.fill(0xFFFFFFFFu);
}

PhysicsWorld::Impl::~Impl() {
    // Objects leave the world before their shapes and the world itself go.
    for (auto& c : colliders)
        if (c && c->object) world->removeCollisionObject(c->object.get());
    for (auto& b : bodies)
        if (b && b->rb) world->removeRigidBody(b->rb.get());
}

// A body object carries its own id, so no record is looked up; a collider object carries a
// collider id and leads to the body through its record. Zero means that no body owns the object.
BodyId PhysicsWorld::Impl::OwnerBody(const btCollisionObject* o) const {
    if (o->getUserIndex() == kBodyObject) return static_cast<BodyId>(o->getUserIndex2());
    if (const ColliderRec* c = Collider(static_cast<ColliderId>(o->getUserIndex2()))) return c->body;
    return 0;
}

// Maps a hit on a compound back to a collider. This relies on RebuildCompound adding the children
// in the order of solids, so child 2 is solids[2]; a change to that order has to be made in both
// places.
ColliderId PhysicsWorld::Impl::ColliderOf(const btCollisionObject* o, int childIndex) const {
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderId>(o->getUserIndex2());
    const BodyRec* b = Body(static_cast<BodyId>(o->getUserIndex2()));
    if (!b || b->solids.empty()) return 0;
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < b->solids.size())
        return b->solids[static_cast<size_t>(childIndex)];
    // An index outside the list, such as -1 when Bullet names no child, falls back to the first
    // solid.
    return b->solids.front();
}

namespace {
// Returns the height bounds only for a terrain object that stands alone and still uses the shape
// in its record. Null means that no such shortcut exists for this object.
const HeightBounds* FieldBounds(const PhysicsWorld::Impl& w, const btCollisionObject* o) {
    if (o->getUserIndex() != PhysicsWorld::Impl::kColliderObject ||
        o->getCollisionShape()->getShapeType() != TERRAIN_SHAPE_PROXYTYPE)
        return nullptr;
    const PhysicsWorld::Impl::ColliderRec* c = w.Collider(static_cast<ColliderId>(o->getUserIndex2()));
    // Bounds describe one shape, so they are used only while the object still points at that same
    // shape.
    return c && c->shape.get() == o->getCollisionShape() ? c->heightBounds.get() : nullptr;
}
}  // namespace

// A false result is not a touch: it is also the answer for objects that have neither height bounds
// nor a usable ray tree, so the caller still has to test those in full.
bool PhysicsWorld::Impl::ClearAbove(const btCollisionObject* o, const btVector3& lo,
                                    const btVector3& hi) const {
    if (const HeightBounds* b = FieldBounds(*this, o)) return b->Above(o->getWorldTransform(), lo, hi);
    // A static mesh with a tree of ours, not turned: its frame is the world's moved.
    if (o->getUserIndex() != kColliderObject ||
        o->getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE)
        return false;
    const ColliderRec* c = Collider(static_cast<ColliderId>(o->getUserIndex2()));
    const btTransform& pose = o->getWorldTransform();
    // The basis is compared exactly with the identity, so even a slightly turned mesh gives false.
    // The subtraction below undoes a move but not a turn.
    if (!c || !c->rayTree || c->shape.get() != o->getCollisionShape() ||
        pose.getBasis() != btMatrix3x3::getIdentity())
        return false;
    return c->rayTree->Above(lo - pose.getOrigin(), hi - pose.getOrigin());
}
bool PhysicsWorld::Impl::ClearAboveField(const btCollisionObject* o, const btVector3& from,
                                         const btVector3& to, float fraction) const {
    const HeightBounds* b = FieldBounds(*this, o);
    return b && b->Above(o->getWorldTransform(), from, to, fraction);
}

// Turns an object pose into the pose Bullet wants. With com (0, 1, 0), no rotation and position
// (5, 0, 0) the origin becomes (5, 1, 0); BodyPosition is the inverse.
btTransform PhysicsWorld::Impl::ComTransform(const BodyRec& b, Vector3 position, Quaternion rotation) const {
    Quaternion q = rotation.normalized();
    return ToBt(position + q * b.com, q);
}

// Every add goes through here so that the ray data and the unfixed list are marked stale along
// with it.
void PhysicsWorld::Impl::AddToWorld(btCollisionObject* o, int layer, bool isBody) {
    rays.MarkObjectsChanged();
    unfixedDirty = true;
    // The group is one bit and the mask is the matrix row of that layer: layer 3 gives group 8.
    // The & 31 keeps the shift and the array index in range, so layer 35 acts as layer 3.
    int group = static_cast<int>(1u << (layer & 31));
    int mask = static_cast<int>(matrix[static_cast<size_t>(layer & 31)]);
    if (isBody)
        world->addRigidBody(static_cast<btRigidBody*>(o), group, mask);
    else
        world->addCollisionObject(o, group, mask);
}

void PhysicsWorld::Impl::RemoveFromWorld(btCollisionObject* o, bool isBody) {
    rays.MarkObjectsChanged();
    unfixedDirty = true;
    if (isBody)
        world->removeRigidBody(static_cast<btRigidBody*>(o));
    else
        world->removeCollisionObject(o);
}

void PhysicsWorld::Impl::RefreshFilter(btCollisionObject* o, int layer) {
    // An object outside the broadphase needs no refresh, since AddToWorld reads the current matrix
    // when it is put in.
    if (!o->getBroadphaseHandle()) return;
    // Bullet finds new pairs only for proxies that move, so a filter change is made by taking the
    // object out and putting it back: every pair is decided again at once, resting bodies included.
    btRigidBody* rb = btRigidBody::upcast(o);
    bool isBody = rb != nullptr && o->getUserIndex() == kBodyObject;
    // Read before the object is taken out, so that a kinematic or never-sleeping body is sure to
    // get DISABLE_DEACTIVATION back; other dynamic bodies are woken so that they react to their
    // new pairs.
    int state = o->getActivationState();
    RemoveFromWorld(o, isBody);
    AddToWorld(o, layer, isBody);
    if (state == DISABLE_DEACTIVATION)
        o->forceActivationState(DISABLE_DEACTIVATION);
    else if (isBody && !o->isStaticOrKinematicObject())
        o->activate(true);
}

// Wakes sleeping bodies whose bounds come near the object's, so that something resting on it
// reacts when it changes. It uses the shape and pose the object has at the time of the call.
void PhysicsWorld::Impl::WakeBodiesNear(const btCollisionObject* o) {
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    // The margin catches bodies that rest with a small gap: one whose box starts 0.05 above the
    // object is woken, one 0.2 above is not.
    const btVector3 pad(0.1f, 0.1f, 0.1f);
    lo -= pad;
    hi += pad;
    for (auto& b : bodies) {
        if (!b || b->kinematic || b->rb->isActive()) continue;
        btVector3 blo, bhi;
        b->rb->getAabb(blo, bhi);
        if (TestAabbAgainstAabb2(lo, hi, blo, bhi)) b->rb->activate(true);
    }
}

namespace {

// Diagonal inertia of a shape of unit density about its own centre, and its volume.
void ShapeMassProperties(const PhysicsWorld::Impl::ColliderRec& c, float& volume, btVector3& inertiaPerMass) {
    volume = c.volume;
    inertiaPerMass.setValue(0, 0, 0);
    // Mass 1 makes the result an inertia per unit of mass, which ApplyMassProperties scales by the
    // collider's share. A shape that is not convex keeps zero here and counts only through its
    // offset from the centre of mass.
    if (c.shape && c.convex) c.shape->calculateLocalInertia(1.0f, inertiaPerMass);
}

}  // namespace

// Rebuilds the child shapes, centre of mass, sweep threshold and mass from the body's solids. The
// object pose is taken first, using the com in force on entry, because b.com may be replaced
// further down; a caller that has already changed b.com must set the pose again afterwards.
void PhysicsWorld::Impl::RebuildCompound(BodyRec& b) {
    // The object stays where it is while its centre of mass moves with the new set of shapes.
    btTransform objectPose =
        b.rb->getWorldTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-b.com));
    while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(0);
    // Centre of mass by default: the volume-weighted centre of the solid colliders.
    if (!b.comExplicit) {
        Vector3 sum;
        float total = 0;
        for (ColliderId id : b.solids) {
            const ColliderRec* c = Collider(id);
            sum += c->desc.position * c->volume;
            total += c->volume;
        }
        // Volumes 1 and 3 at x = 0 and x = 4 give 12 / 4 = 3. With no solid volume the centre
        // falls back to the object's origin, which also avoids a division by zero.
        b.com = total > 0 ? sum / total : Vector3{};
    }
    // Children are placed relative to the centre of mass, since that is the compound's origin. In
    // the example above they end up at x = -3 and x = 1.
    btTransform shift(btQuaternion::getIdentity(), ToBt(-b.com));
    for (ColliderId id : b.solids) {
        const ColliderRec* c = Collider(id);
        b.compound->addChildShape(shift * ToBt(c->desc.position, c->desc.rotation) * c->shapeOffset,
                                  c->shape.get());
    }
    // Bullet keeps one friction and one restitution value per object, so the first solid speaks
    // for the whole compound.
    if (!b.solids.empty()) {
        const ColliderRec* first = Collider(b.solids.front());
        b.rb->setFriction(first->desc.friction);
        b.rb->setRestitution(first->desc.bounciness);
    }
    // How far the body may move in a step before it is swept (see SweepFastBodies).
    if (b.compound->getNumChildShapes() > 0) {
        b.compound->recalculateLocalAabb();
        btVector3 lo, hi;
        b.compound->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        // The smallest half extent is the limit: a box of 2 by 1 by 0.2 gives 0.1. The floor of
        // 0.01 keeps a very flat body from getting a threshold near zero.
        b.ccdThreshold = std::max(0.01f, std::min({half.x(), half.y(), half.z()}));
    } else {
        b.ccdThreshold = 0;
    }
    // Goes back from object pose to centre-of-mass pose with the new com. The interpolation pose
    // is set too, so that Bullet does not see the shift as motion.
    btTransform moved = objectPose * btTransform(btQuaternion::getIdentity(), ToBt(b.com));
    b.rb->setWorldTransform(moved);
    b.rb->setInterpolationWorldTransform(moved);
    ApplyMassProperties(b);
    // A body that has not been added yet has no broadphase handle, and so no bounds to refresh.
    if (b.rb->getBroadphaseHandle()) world->updateSingleAabb(b.rb.get());
    rays.MarkMoved();
}

void PhysicsWorld::Impl::ApplyMassProperties(BodyRec& b) {
    // Inertia: each solid collider's own inertia plus its offset from the centre of mass, shares by
    // volume. Products of inertia are left out: our bodies are near-symmetric about their axes.
    float totalVolume = 0;
    for (ColliderId id : b.solids) totalVolume += Collider(id)->volume;
    btVector3 inertia(0, 0, 0);
    // Mass is shared by volume: 10 units over volumes 1 and 3 become 2.5 and 7.5. Without volume
    // the ball formula 0.4 * m * r * r with r = 0.5 gives the factor 0.1 used below.
    if (totalVolume > 0) {
        for (ColliderId id : b.solids) {
            const ColliderRec* c = Collider(id);
            float vol;
            btVector3 perMass;
            ShapeMassProperties(*c, vol, perMass);
            float m = b.mass * vol / totalVolume;
            btMatrix3x3 r(ToBt(c->desc.rotation.normalized()));
            // Turns the collider's diagonal inertia into the body's axes as R * I * R transposed.
            // Only the diagonal of the result is used.
            btMatrix3x3 local = r.scaled(perMass * m) * r.transpose();
            // The parallel axis term: a share of 2 units that sits 3 along x adds 18 about y and z
            // and nothing about x.
            btVector3 d = ToBt(c->desc.position - b.com);
            inertia += btVector3(local[0][0], local[1][1], local[2][2]) +
                       m * btVector3(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(),
                                     d.x() * d.x() + d.y() * d.y());
        }
    } else {
        // A body without solid colliders behaves like a ball of half a metre.
        inertia = btVector3(1, 1, 1) * (0.1f * b.mass);
    }
    // The floor keeps each component above zero, because ApplyInertiaFreezes divides by it. A
    // single non-convex solid at the centre of mass would otherwise give zero.
    for (int i = 0; i < 3; ++i) inertia[i] = std::max(inertia[i], 1e-4f * b.mass);
    b.inertia = FromBt(inertia);
    // Bullet sees a kinematic body as having no mass, while b.mass and b.inertia keep the real
    // values for the getters and for a later switch to dynamic.
    if (b.kinematic)
        b.rb->setMassProps(0, btVector3(0, 0, 0));
    else
        b.rb->setMassProps(b.mass, inertia);
    // setMassProps writes the inverse inertia afresh and so wipes out any freeze, which is why the
    // freezes are applied after it.
    ApplyInertiaFreezes(b);
}

void PhysicsWorld::Impl::ApplyInertiaFreezes(BodyRec& b) {
    if (b.kinematic) return;
    // A frozen rotation axis gets no inverse inertia, so no torque or contact can turn the body
    // about it; this works in the body's own frame, which Bullet's angular factor does not.
    btVector3 inv(1 / b.inertia.x, 1 / b.inertia.y, 1 / b.inertia.z);
    if (b.constraints & kFreezeRotationX) inv.setX(0);
    if (b.constraints & kFreezeRotationY) inv.setY(0);
    if (b.constraints & kFreezeRotationZ) inv.setZ(0);
    b.rb->setInvInertiaDiagLocal(inv);
    // The world-space tensor is derived from the diagonal and the orientation, so it has to be
    // recomputed before the new values take effect.
    b.rb->updateInertiaTensor();
    // The linear factor works on world axes, which is what position freezes are defined by. A zero
    // drops that axis from forces and impulses.
    btVector3 linear(b.constraints & kFreezePositionX ? 0 : 1, b.constraints & kFreezePositionY ? 0 : 1,
                     b.constraints & kFreezePositionZ ? 0 : 1);
    b.rb->setLinearFactor(linear);
}

// Removes spin about frozen axes that is already there; zero inverse inertia only stops new spin
// from being added. The velocity is taken into the body's frame, cut there and turned back.
void PhysicsWorld::Impl::ProjectFrozenRotation(BodyRec& b) {
    if (!(b.constraints & kFreezeRotation)) return;
    const btMatrix3x3& basis = b.rb->getWorldTransform().getBasis();
    btVector3 local = basis.transpose() * b.rb->getAngularVelocity();
    if (b.constraints & kFreezeRotationX) local.setX(0);
    if (b.constraints & kFreezeRotationY) local.setY(0);
    if (b.constraints & kFreezeRotationZ) local.setZ(0);
    b.rb->setAngularVelocity(basis * local);
}

void PhysicsWorld::Impl::LimitSpin(BodyRec& b) {
    // Frozen axes are cleared first so that spin about to be removed does not count towards the
    // limit. With a limit of 7, a remaining speed of 14 is scaled by 0.5 and keeps its direction.
    ProjectFrozenRotation(b);
    btVector3 av = b.rb->getAngularVelocity();
    float speed = av.length();
    if (speed > b.maxAngularVelocity && speed > 0)
        b.rb->setAngularVelocity(av * (b.maxAngularVelocity / speed));
}

// Triggers are separate objects and not children of the compound, so Bullet does not carry them
// along. Their poses are worked out from the object's origin, not from its centre of mass.
void PhysicsWorld::Impl::SyncTriggers(BodyRec& b) {
    if (b.triggers.empty()) return;
    btTransform objectPose =
        b.rb->getWorldTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-b.com));
    for (ColliderId id : b.triggers) {
        ColliderRec* c = Collider(id);
        if (c->object)
            c->object->setWorldTransform(objectPose * ToBt(c->desc.position, c->desc.rotation) *
                                         c->shapeOffset);
    }
}

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetPreStepCallback(std::function<void(float)> fn) {
    impl_->preStep = std::move(fn);
}

// The span looks into the world's own storage and ends at pairCount, so it must not be kept once
// the pairs change.
std::span<const ContactPair> PhysicsWorld::Pairs() const {
    return {impl_->pairs.data(), impl_->pairCount};
}

size_t PhysicsWorld::PlannedPairs() const {
    return impl_->PlannedPairs();
}

void PhysicsWorld::SetGravity(Vector3 g) {
    impl_->gravity = g;

    // A sleeping body would not notice the new gravity, so all dynamic bodies are woken.
    for (auto& b : impl_->bodies)
        if (b && !b->kinematic) b->rb->activate(true);
}
Vector3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

// Sets both rows to keep the matrix symmetric: switching off layers 2 and 5 clears bit 5 of row 2
// and bit 2 of row 5. Layers outside 0 to 31 are ignored.
void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto& m = impl_->matrix;
    if (collide) {
        m[static_cast<size_t>(a)] |= 1u << b;
        m[static_cast<size_t>(b)] |= 1u << a;
    } else {
        m[static_cast<size_t>(a)] &= ~(1u << b);
        m[static_cast<size_t>(b)] &= ~(1u << a);
    }
    // Bullet holds the mask each object was added with, so each one is added again. This also
    // wakes the dynamic bodies, which makes a matrix change costly in a large world.
    for (auto& c : impl_->colliders)
        if (c && c->object) impl_->RefreshFilter(c->object.get(), c->desc.layer);
    for (auto& bd : impl_->bodies)
        if (bd) impl_->RefreshFilter(bd->rb.get(), bd->desc.layer);
}
void PhysicsWorld::SetLayerMatrix(const std::array<uint32_t, 32>& mask) {
    auto& m = impl_->matrix;
    if (mask == m) return;
    std::array<uint32_t, 32> next{};
    // A pair collides only if both rows ask for it. If row 1 has bit 4 but row 4 lacks bit 1, both
    // end up clear.
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
            if (((mask[static_cast<size_t>(a)] >> b) & 1u) && ((mask[static_cast<size_t>(b)] >> a) & 1u))
                next[static_cast<size_t>(a)] |= 1u << b;
    // Compared again after the one-sided bits are gone, so a mask that differs only in those does
    // not re-add every object.
    if (next == m) return;
    m = next;
    for (auto& c : impl_->colliders)
        if (c && c->object) impl_->RefreshFilter(c->object.get(), c->desc.layer);
    for (auto& bd : impl_->bodies)
        if (bd) impl_->RefreshFilter(bd->rb.get(), bd->desc.layer);
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (impl_->matrix[static_cast<size_t>(a)] >> b) & 1u;
}
uint32_t PhysicsWorld::LayerMask(int layer) const {
    return layer >= 0 && layer < 32 ? impl_->matrix[static_cast<size_t>(layer)] : 0;
}

// ---- bodies ----

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
    Impl& w = *impl_;
    auto b = std::make_unique<Impl::BodyRec>();
    // The id is the index of the slot filled by push_back below. DestroyBody empties a slot
    // without erasing it, so the other ids stay valid.
    b->id = static_cast<BodyId>(w.bodies.size());
    b->desc = desc;
    // Zero, negative and NaN masses all fail the comparison and become 1.
    b->mass = desc.mass > 0 ? desc.mass : 1.0f;
    b->kinematic = desc.isKinematic;
    b->useGravity = desc.useGravity;
    b->compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(b->kinematic ? 0 : b->mass, nullptr, b->compound.get());
    b->rb = std::make_unique<btRigidBody>(info);
    // The pair filter identifies objects by these two indices and can be asked about the body
    // while it is being added, so they are set before AddToWorld.
    b->rb->setUserIndex(Impl::kBodyObject);
    b->rb->setUserIndex2(static_cast<int>(b->id));
    b->rb->setFlags(BT_DISABLE_WORLD_GRAVITY);  // we set each body's gravity; no gyroscopic term
    b->rb->setSleepingThresholds(0.1f, 0.1f);
    b->rb->setWorldTransform(w.ComTransform(*b, desc.position, desc.rotation));
    b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
    if (b->kinematic) {
        b->rb->setCollisionFlags(b->rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->rb->setActivationState(DISABLE_DEACTIVATION);
    }
    // Comes before AddToWorld because Bullet sorts a body as static or not from its flags and mass
    // when it is added.
    w.ApplyMassProperties(*b);
    w.AddToWorld(b->rb.get(), desc.layer, true);
    b->rb->setGravity(btVector3(0, 0, 0));  // applied by Step, before the wheels
    BodyId id = b->id;
    w.bodies.push_back(std::move(b));
    ++w.liveBodies;
    return id;
}

void PhysicsWorld::DestroyBody(BodyId id) {
    Impl& w = *impl_;
    Impl::BodyRec* b = w.Body(id);
    if (!b) return;
    // Its colliders become static where they are; the component layer destroys or re-homes them.
    std::vector<ColliderId> parts = b->solids;
    parts.insert(parts.end(), b->triggers.begin(), b->triggers.end());
    for (ColliderId c : parts) DestroyCollider(c);
    // The record owns the Bullet object, so it has to leave the world before the slot is reset.
    w.RemoveFromWorld(b->rb.get(), true);
    w.bodies[id].reset();
    --w.liveBodies;
}

bool PhysicsWorld::HasBody(BodyId id) const {
    return impl_->Body(id) != nullptr;
}

void PhysicsWorld::SetBodyLayer(BodyId id, int layer) {
    Impl::BodyRec* b = impl_->Body(id);
    if (!b || b->desc.layer == layer) return;
    b->desc.layer = layer;
    impl_->RefreshFilter(b->rb.get(), layer);
}
void* PhysicsWorld::BodyUser(BodyId id) const {
    Impl::BodyRec* b = impl_->Body(id);
    return b ? b->desc.user : nullptr;
}

Vector3 PhysicsWorld::BodyPosition(BodyId id) const {
    Impl::BodyRec* b = impl_->Body(id);
    if (!b) return {};
    const btTransform& t = b->rb->getWorldTransform();
    // Undoes ComTransform: the centre of mass less the rotated offset is the object's origin.
    return FromBt(t.getOrigin()) - FromBt(t.getRotation()) * b->com;
}
Quaternion PhysicsWorld::BodyRotation(BodyId id) const {
    Impl::BodyRec* b = impl_->Body(id);
    return b ? FromBt(b->rb->getWorldTransform().getRotation()) : Quaternion{};
}
// Places the body at once and leaves its velocity alone. The interpolation pose follows so that
// the jump is not taken for motion, and the world inertia is recomputed because it depends on the
// orientation. Bounds, ray data and triggers are then brought up to the new pose.
void PhysicsWorld::SetBodyPose(BodyId id, Vector3 position, Quaternion rotation) {
    Impl::BodyRec* b = impl_->Body(id);
    if (!b) return;
    btTransform t = impl_->ComTransform(*b, position, rotation);
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    b->rb->updateInertiaTensor();
    b->rb->activate(true);
    if (b->rb->getBroadphaseHandle()) impl_->world->updateSingleAabb(b->rb.get());
    impl_->rays.MarkMoved();
    impl_->SyncTriggers(*b);
}
void PhysicsWorld::MoveBody(BodyId id, std::optional<Vector3> position, std::optional<Quaternion> rotation) {
    Impl::BodyRec* b = impl_->Body(id);
    if (!b) return;
    // The target is only recorded here, and the body does not move in this call. An argument left
    // out keeps the target from an earlier call.
    if (position) b->movePosition = position;
    if (rotation) b->moveRotation = rotation;
}

float PhysicsWorld::Mass(BodyId id) const {
    Impl::BodyRec* b = impl_->Body(id);
    return b ? b->mass : 0;
}
void PhysicsWorld::SetMass(BodyId id, float mass) {
    Impl::BodyRec* b = impl_->Body(id);
    // Written as !(mass > 0) so that NaN is refused too; the old mass then stays.
    if (!b || !(mass > 0) || !std::isfinite(mass)) return;
    b->mass = mass;
    impl_->ApplyMassProperties(*b);
}
Vector3 PhysicsWorld::CenterOfMass(BodyId id) const {
    Impl::BodyRec* b = impl_->Body(id);
    return b ? b->com : Vector3{};
}
void PhysicsWorld::SetCenterOfMass(BodyId id, Vector3 local) {
    Impl::BodyRec* b = impl_->Body(id);
    if (!b || !local.IsFinite()) return;
    if (b->comExplicit && b->com == local) return;
    // The object stays where it is; only the point the body turns about moves.
    Vector3 p = BodyPosition(id);
    // Position and rotation are read while the old com is still in force, because BodyPosition
    // subtracts it.
    Quaternion q = BodyRotation(id);
    b->com = local;
    b->comExplicit = true;
    impl_->RebuildCompound(*b);
    // RebuildCompound worked from the com that was already replaced, so the pose is set again from
    // the values saved above.
    btTransform t = impl_->ComTransform(*b, p, q);
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
}
void PhysicsWorld::ResetCenterOfMass(BodyId id) {
    Impl::BodyRec* b = impl_->Body(id);
    if (!b) return;
    Vector3 p = BodyPosition(id);
    Quaternion q = BodyRotation(id);
    // With the flag cleared, RebuildCompound returns to the volume-weighted centre of the solids.
    b->comExplicit = false;
    impl_->RebuildCompound(*b);
    b->rb->setWorldTransform(impl_->ComTransform(*b, p, q));
}
Vector3 PhysicsWorld::WorldCenterOfMass(BodyId id) const {
    Impl::BodyRec* b = impl_->Body(id);
    return b ? FromBt(b->rb->getWorldTransform().getOrigin()) : Vector3{};
}
Vector3 PhysicsWorld::InertiaTensor(BodyId id) const {
    Impl::BodyRec* b = impl_->Body(id);
    // This is the inertia before freezes, so a frozen axis still reports its full value.
    return b ? b->inertia : Vector3{};
}

Vector3 PhysicsWorld::Velocity(BodyId id) const {
    Impl::BodyRec* b = impl_->Body(id);
    return b ? FromBt(b->rb->getLinearVelocity()) : Vector3{};
}
void PhysicsWorld::SetVelocity(BodyId id, Vector3 v) {
    Impl::BodyRec* b = impl_->Body(id);
    if (!b || b->kinematic || !v.IsFinite()) return;
    // The linear factor is 0 on frozen world axes, which drops those components of the new
    // velocity.
    b->rb->setLinearVelocity(ToBt(v) * b->rb->getLinearFactor());
    b->rb->activate(true);
}
Vector3 PhysicsWorld::AngularVelocity(BodyId id) const {
    Impl::BodyRec* b = impl_->Body(id);
    return b ? FromBt(b->rb->getAngularVelocity()) : Vector3{};
}
void PhysicsWorld::SetAngularVelocity(BodyId id, Vector3 av) {
    Impl::BodyRec* b = impl_->Body(id);
    if (!b || b->kinematic || !av.IsFinite()) return;
    float m = av.magnitude();
    // Shortens the vector and keeps its direction: with a limit of 7, a request of 14 is halved.
    if (m > b->maxAngularVelocity) av = av * (b->maxAngularVelocity / m);
    b->rb->setAngularVelocity(ToBt(av));
    impl_->ProjectFrozenRotation(*b);
    b->rb->activate(true);
}
Vector3 PhysicsWorld::PointVelocity(BodyId id, Vector3 p) const {
    Impl::BodyRec* b = impl_->Body(id);
    if (!b) return {};
    // Bullet expects the offset from the centre of mass in world axes here, despite the word local
    // in the call, and returns linear velocity plus spin cross offset.
    return FromBt(b->rb->getVelocityInLocalPoint(ToBt(p) - b->rb->getWorldTransform().getOrigin()));
}
float PhysicsWorld::EffectiveMass(BodyId id, Vector3 p, Vector3 dir) const {
    Impl::BodyRec* b = impl_->Body(id);
    if (!b || b->kinematic) return 0;
    btVector3 n = ToBt(dir.normalized());
    btVector3 r = ToBt(p) - b->rb->getWorldTransform().getOrigin();
    btVector3 rn = r.cross(n);
    // Inverse mass plus the share that goes into rotation. For mass 2 and inertia 2, a push 1 away
    // from the centre and at right angles gives 0.5 + 0.5 = 1, so the point feels like mass 1; a
    // push through the centre gives the full 2.
    float inv = b->rb->getInvMass() + rn.dot(b->rb->getInvInertiaTensorWorld() * rn);
    return inv > 0 ? 1 / inv : 0;
}

void PhysicsWorld::SetDrag(BodyId id, float drag) {
    // Negative values become 0, and so does NaN: the comparison inside std::max fails and its
    // first argument is returned, so the argument order matters.
    if (Impl::BodyRec* b = impl_->Body(id)) b->drag = std::max(0.0f, drag);
}
void PhysicsWorld::SetAngularDrag(BodyId id, float drag) {
    if (Impl::BodyRec* b = impl_->Body(id)) b->angularDrag = std::max(0.0f, drag);
}
void PhysicsWorld::SetMaxAngularVelocity(BodyId id, float av) {
    if (Impl::BodyRec* b = impl_->Body(id)) b->maxAngularVelocity = std::max(0.0f, av);
}
void PhysicsWorld::SetConstraints(BodyId id, uint32_t flags) {
    Impl::BodyRec* b = impl_->Body(id);
    if (!b) return;
    b->constraints = flags;
    // On a kinematic body this returns early. The stored flags take effect when SetKinematic makes
    // it dynamic and ApplyMassProperties runs.
    impl_->ApplyInertiaFreezes(*b);
    impl_->ProjectFrozenRotation(*b);
}
void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    Impl& w = *impl_;
    Impl::BodyRec* b = w.Body(id);
    if (!b || b->kinematic == kinematic) return;
    // Bullet sorts bodies into static and dynamic when they are added, so re-add.
    w.RemoveFromWorld(b->rb.get(), true);
    // Has to be set before ApplyMassProperties, which picks zero or real mass by it, and both come
    // before the body is added again.
    b->kinematic = kinematic;
    int flags = b->rb->getCollisionFlags();
    if (kinematic) {
        b->rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
        b->rb->setActivationState(DISABLE_DEACTIVATION);
    } else {
        b->rb->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet's plain setActivationState does not leave DISABLE_DEACTIVATION, so the state has
        // to be forced.
        b->rb->forceActivationState(b->neverSleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    }
    w.ApplyMassProperties(*b);
    w.AddToWorld(b->rb.get(), b->desc.layer, true);
    b->rb->setGravity(btVector3(0, 0, 0));
}
bool PhysicsWorld::IsKinematic(BodyId id) const {
    Impl::BodyRec* b = impl_->Body(id);
    return b && b->kinematic;
}
void PhysicsWorld::SetUseGravity(BodyId id, bool on) {
    Impl::BodyRec* b = impl_->Body(id);
    if (!b) return;
    b->useGravity = on;
    b->rb->activate(true);
}
void PhysicsWorld::SetNeverSleep(BodyId id, bool on) {
    Impl::BodyRec* b = impl_->Body(id);
    if (!b || b->neverSleep == on) return;
    b->neverSleep = on;
    // A kinematic body already stays awake, so only the wish is stored and SetKinematic applies it
    // later.
    if (!b->kinematic) b->rb->forceActivationState(on ? DISABLE_DEACTIVATION : ACTIVE_TAG);
}

void PhysicsWorld::AddForce(BodyId id, Vector3 f, ForceMode mode) {
    Impl::BodyRec* b = impl_->Body(id);
    if (!b || b->kinematic || !f.IsFinite()) return;
    btVector3 v = ToBt(f);
    switch (mode) {
        case ForceMode::Force:
            b->rb->applyCentralForce(v);
            break;
        case ForceMode::Acceleration:
            // Multiplying by the mass cancels Bullet's division: 3 on a body of mass 4 becomes a
            // force of 12, which accelerates it by 3.
            b->rb->applyCentralForce(v * b->mass);
            break;
        case ForceMode::Impulse:
            b->rb->applyCentralImpulse(v);
            break;
        case ForceMode::VelocityChange:
            // Writes the velocity directly, so it applies the linear factor itself; the force and
            // impulse calls above do that inside Bullet.
            b->rb->setLinearVelocity(b->rb->getLinearVelocity() + v * b->rb->getLinearFactor());
            break;
    }
    b->rb->activate(true);
}
void PhysicsWorld::AddForceAtPosition(BodyId id, Vector3 f, Vector3 p, ForceMode mode) {
    Impl::BodyRec* b = impl_->Body(id);
    if (!b || b->kinematic || !f.IsFinite() || !p.IsFinite()) return;
    // The lever arm runs from the centre of mass in world axes. A force whose line misses that
    // point also turns the body.
    btVector3 rel = ToBt(p) - b->rb->getWorldTransform().getOrigin();
    btVector3 v = ToBt(f);
    switch (mode) {
        case ForceMode::Force:
            b->rb->applyForce(v, rel);
            break;
        case ForceMode::Acceleration:
            b->rb->applyForce(v * b->mass, rel);
            break;
        case ForceMode::Impulse:
            b->rb->applyImpulse(v, rel);
            break;
        case ForceMode::VelocityChange:
            // Scaled by mass, the impulse changes the linear velocity by exactly v on free axes,
            // while the spin it adds still depends on the inertia.
            b->rb->applyImpulse(v * b->mass, rel);
            break;
    }
    b->rb->activate(true);
}
void PhysicsWorld::AddTorque(BodyId id, Vector3 t, ForceMode mode) {
    Impl::BodyRec* b = impl_->Body(id);
    if (!b || b->kinematic || !t.IsFinite()) return;
    btVector3 v = ToBt(t);
    switch (mode) {
        case ForceMode::Force:
            b->rb->applyTorque(v);
            break;
        case ForceMode::Impulse:
            // Torque passes through the inverse inertia, which is zero on frozen axes, so this
            // case needs no projection.
            b->rb->applyTorqueImpulse(v);
            break;
        // The two mass-free modes change the angular velocity directly (frozen axes excepted).
        case ForceMode::Acceleration:
            // Added up over calls and not applied here, so several accelerations combine.
            b->pendingAngularAcceleration += t;
            break;
        case ForceMode::VelocityChange:
            b->rb->setAngularVelocity(b->rb->getAngularVelocity() + v);
            // The line above bypasses the inertia, so spin about frozen axes has to be taken out
            // again.
            impl_->ProjectFrozenRotation(*b);
            break;
    }
    b->rb->activate(true);
}

void PhysicsWorld::WakeUp(BodyId id) {
    if (Impl::BodyRec* b = impl_->Body(id)) b->rb->activate(true);
}
void PhysicsWorld::Sleep(BodyId id) {
    Impl::BodyRec* b = impl_->Body(id);
    // Kinematic and never-sleeping bodies are meant to stay active, so the request is ignored for
    // them.
    if (!b || b->kinematic || b->neverSleep) return;
    // Velocities are cleared so that the body does not carry on with its old motion when it wakes.
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->setActivationState(ISLAND_SLEEPING);
}
bool PhysicsWorld::IsSleeping(BodyId id) const {
    Impl::BodyRec* b = impl_->Body(id);
    return b && b->rb->getActivationState() == ISLAND_SLEEPING;
}

size_t PhysicsWorld::BodyCount() const {
    // Counted separately because bodies.size() also includes the empty slots of destroyed bodies.
    return impl_->liveBodies;
}
size_t PhysicsWorld::ColliderCount() const {
    return impl_->liveColliders;
}

}  // namespace engine
