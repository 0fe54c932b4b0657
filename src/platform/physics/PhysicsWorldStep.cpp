// PhysicsWorld, third part: one step, phase by phase.
//   1. bodies: moves that code asked for, drag, queued spin;
//   2. forces and gravity become velocity;
//   3. the wheels (the pre-step callback);
//   4. fast bodies are swept so they cannot pass through walls;
//   5. each body's velocity is kept for the collisions this step reports;
//   6. Bullet's step: contacts, integration (spin limits held before the poses move);
//   7. spin limits again, triggers follow their bodies, the step's contact pairs.
#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace engine {

using bullet::FromBt;
using bullet::ToBt;

void PhysicsWorld::Step(float dt) {
    Impl& w = *impl_;
    if (dt <= 0) return;
    for (auto& bp : w.bodies)
        if (bp) w.PrepareBody(*bp, dt);
    for (auto& bp : w.bodies)
        if (bp && !bp->kinematic) w.ForcesToVelocity(*bp, dt);
    if (w.preStep) w.preStep(dt);
    w.SweepFastBodies(dt);
    for (auto& bp : w.bodies)
        if (bp) w.RememberPreStepVelocity(*bp);
    w.world->stepSimulation(dt, 0, dt);
    for (auto& bp : w.bodies) {
        if (!bp || bp->kinematic) continue;
        w.LimitSpin(*bp);
        w.SyncTriggers(*bp);
    }
    w.CollectPairs();
    w.rays.MarkMoved();
}

void PhysicsWorld::Impl::PrepareBody(BodyRec& b, float dt) {
    if (b.movePosition || b.moveRotation) {
        const btTransform& now = b.rb->getWorldTransform();
        Vector3 p = b.movePosition.value_or(FromBt(now.getOrigin()) - FromBt(now.getRotation()) * b.com);
        Quaternion q = b.moveRotation.value_or(FromBt(now.getRotation()));
        btTransform t = ComTransform(b, p, q);
        // A kinematic body keeps its last pose for interpolation: Bullet derives its velocity from
        // the two, so what it pushes on the way feels the move.
        b.rb->setWorldTransform(t);
        if (!b.kinematic) b.rb->setInterpolationWorldTransform(t);
        b.rb->activate(true);
        b.movePosition.reset();
        b.moveRotation.reset();
    }
    if (b.kinematic) return;
    if (b.drag > 0) b.rb->setLinearVelocity(b.rb->getLinearVelocity() * std::max(0.0f, 1 - b.drag * dt));
    if (b.angularDrag > 0)
        b.rb->setAngularVelocity(b.rb->getAngularVelocity() * std::max(0.0f, 1 - b.angularDrag * dt));
    if (!b.pendingAngularAcceleration.IsFinite()) b.pendingAngularAcceleration = {};
    if (b.pendingAngularAcceleration.sqrMagnitude() > 0) {
        b.rb->setAngularVelocity(b.rb->getAngularVelocity() + ToBt(b.pendingAngularAcceleration * dt));
        b.pendingAngularAcceleration = {};
        b.rb->activate(true);
    }
    ProjectFrozenRotation(b);
}

// Forces and gravity become velocity before the wheels and contacts are solved, so that both see
// what this step's forces do (a wheel's grip holds against the push it gets in the same step).
void PhysicsWorld::Impl::ForcesToVelocity(BodyRec& b, float dt) {
    btRigidBody& rb = *b.rb;
    btVector3 force = rb.getTotalForce();
    btVector3 torque = rb.getTotalTorque();
    bool pushed = !force.fuzzyZero() || !torque.fuzzyZero();
    if (!pushed && !rb.isActive()) return;
    btVector3 dv = force * rb.getInvMass();
    if (b.useGravity) dv += ToBt(gravity);
    rb.setLinearVelocity(rb.getLinearVelocity() + dv * rb.getLinearFactor() * dt);
    rb.setAngularVelocity(rb.getAngularVelocity() + rb.getInvInertiaTensorWorld() * torque * dt);
    rb.clearForces();
    if (pushed) rb.activate(true);
}

// The velocity a collision of this step reports: before a sweep slowed the body down, if one did
// this step or the last.
void PhysicsWorld::Impl::RememberPreStepVelocity(BodyRec& b) {
    Vector3 now = FromBt(b.rb->getLinearVelocity());
    b.preStepVelocity = b.sweptThisStep ? *b.sweptThisStep : b.sweptLastStep ? *b.sweptLastStep : now;
    b.sweptLastStep = b.sweptThisStep;
    b.sweptThisStep.reset();
    SyncTriggers(b);
}

// The contact solver may leave a body spinning far faster than its limit after a hard hit (a bike
// striking a wall with the top of its hull); the limit and the frozen axes must hold before the
// step turns that spin into a pose, or the body flips within one step.
void PhysicsWorld::Impl::CappedWorld::integrateTransforms(btScalar timeStep) {
    for (auto& bp : owner->bodies)
        if (bp && !bp->kinematic) owner->LimitSpin(*bp);
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

const std::vector<btCollisionObject*>& PhysicsWorld::Impl::CappedWorld::Unfixed() {
    if (owner->unfixedDirty) {
        owner->unfixedDirty = false;
        owner->unfixed.clear();
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            bool fixed = o->getInternalType() == btCollisionObject::CO_COLLISION_OBJECT &&
                         o->isStaticObject() && !o->isKinematicObject();
            if (!fixed) owner->unfixed.push_back(o);
        }
    }
    return owner->unfixed;
}

void PhysicsWorld::Impl::CappedWorld::updateAabbs() {
    // A track holds hundreds of static objects: only the others are gone through, in the same order.
    for (btCollisionObject* o : Unfixed())
        if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
}

void PhysicsWorld::Impl::CappedWorld::saveKinematicState(btScalar timeStep) {
    for (btCollisionObject* o : Unfixed()) {
        btRigidBody* body = btRigidBody::upcast(o);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    }
}

namespace {

// Sweeps only against static geometry (walls, track), never the body itself, triggers or other
// moving bodies, and ignores what it already touches at the start (the contact solver has those).
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    const PhysicsWorld::Impl* w;
    BodyId body;
    SweepCallback(const PhysicsWorld::Impl* world, BodyId self)
        : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)), w(world), body(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask)) return false;
        if (!(m_collisionFilterGroup & proxy->m_collisionFilterMask)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (IsTriggerObject(o) || o->getUserIndex() != PhysicsWorld::Impl::kColliderObject) return false;
        return w->OwnerBody(o) == 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction < 1e-4f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

}  // namespace

// Bullet's own continuous collision skips compound shapes, and every body here is one. A body that
// would move more than its own thickness this step is swept along its motion, and the part of its
// velocity that would carry it through a wall is taken off; the contact solver then meets the wall
// in the next step instead of the body ending up behind it.
void PhysicsWorld::Impl::SweepFastBodies(float dt) {
    for (auto& bp : bodies) {
        if (!bp || bp->kinematic || bp->ccdThreshold <= 0 || !bp->rb->isActive()) continue;
        BodyRec& b = *bp;
        btVector3 v = b.rb->getLinearVelocity();
        btVector3 motion = v * dt;
        if (motion.length2() <= b.ccdThreshold * b.ccdThreshold) continue;
        SweepCallback cb(this, b.id);
        btBroadphaseProxy* proxy = b.rb->getBroadphaseHandle();
        if (!proxy) continue;
        cb.m_collisionFilterGroup = proxy->m_collisionFilterGroup;
        cb.m_collisionFilterMask = proxy->m_collisionFilterMask;
        float best = 1;
        btVector3 normal(0, 0, 0);
        const btTransform& pose = b.rb->getWorldTransform();
        for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
            const btCollisionShape* shape = b.compound->getChildShape(i);
            if (!shape->isConvex()) continue;
            btTransform from = pose * b.compound->getChildTransform(i);
            btTransform to = from;
            to.setOrigin(from.getOrigin() + motion);
            cb.m_closestHitFraction = 1;
            cb.m_hitCollisionObject = nullptr;
            const auto* convex = static_cast<const btConvexShape*>(shape);
            // What the shape sweeps over lies in the box around it at both ends: the grid gives the
            // static objects there (the broadphase's tree would open much of the track).
            btVector3 lo, hi, endLo, endHi;
            convex->getAabb(from, lo, hi);
            convex->getAabb(to, endLo, endHi);
            lo.setMin(endLo);
            hi.setMax(endHi);
            bool swept = rays.InBox(*world, lo, hi, [&](btCollisionObject* o) {
                if (cb.m_closestHitFraction <= 0 || !cb.needsCollision(o->getBroadphaseHandle())) return;
                if (ClearAbove(o, lo, hi)) return;
                btCollisionWorld::objectQuerySingle(convex, from, to, o, o->getCollisionShape(),
                                                    o->getWorldTransform(), cb, 0);
            });
            if (!swept) world->convexSweepTest(convex, from, to, cb, 0);
            if (cb.hasHit() && cb.m_closestHitFraction < best) {
                best = cb.m_closestHitFraction;
                normal = cb.m_hitNormalWorld;
            }
        }
        if (best >= 1) continue;
        float vn = v.dot(normal);
        if (vn >= 0) continue;
        b.sweptThisStep = FromBt(v);
        b.rb->setLinearVelocity(v - normal * (vn * (1 - best)));
    }
}

}  // namespace engine
