// The records behind PhysicsWorld's ids. Internal to platform/physics.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/HeightBounds.h"
#include "platform/physics/MeshRayTree.h"
#include "platform/physics/PairIndex.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RayGrid.h"

namespace engine {

inline bool IsTriggerObject(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

struct PhysicsWorld::Impl {
    // What a Bullet collision object stands for (its user index).
    enum ObjectKind { kBodyObject = 1, kColliderObject = 2 };

    struct ColliderRec {
        ColliderId id = 0;
        BodyId body = 0;
        ColliderDesc desc;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
        std::unique_ptr<MeshRayTree> rayTree;        // a static mesh's triangle tree, which its shape uses
        std::unique_ptr<HeightBounds> heightBounds;  // a height field's highest posts, for rays and sweeps
        // Static colliders and triggers are collision objects of their own; a body's solid colliders
        // are children of its compound shape instead.
        std::unique_ptr<btCollisionObject> object;
        btTransform shapeOffset = btTransform::getIdentity();  // heightfields are centred by Bullet
        float volume = 0;
        bool convex = true;
    };

    struct BodyRec {
        BodyId id = 0;
        BodyDesc desc;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btRigidBody> rb;
        std::vector<ColliderId> solids;    // compound child i is solids[i]
        std::vector<ColliderId> triggers;  // follow the body as objects of their own
        float mass = 1;
        Vector3 com;
        bool comExplicit = false;
        Vector3 inertia{1, 1, 1};
        float drag = 0, angularDrag = 0.05f, maxAngularVelocity = 7;
        uint32_t constraints = 0;
        bool kinematic = false, useGravity = true, neverSleep = false;
        std::optional<Vector3> movePosition;
        std::optional<Quaternion> moveRotation;
        Vector3 pendingAngularAcceleration;
        Vector3 preStepVelocity;
        float ccdThreshold = 0;  // m per step beyond which the body is swept
        // Velocity before a sweep slowed the body down, this step and the last: the collision it
        // leads to reports the speed it really hit at.
        std::optional<Vector3> sweptThisStep, sweptLastStep;
    };

    Impl();
    ~Impl();

    BodyRec* Body(BodyId id) const { return id < bodies.size() ? bodies[id].get() : nullptr; }
    ColliderRec* Collider(ColliderId id) const {
        return id < colliders.size() ? colliders[id].get() : nullptr;
    }
    BodyId OwnerBody(const btCollisionObject* o) const;
    ColliderId ColliderOf(const btCollisionObject* o, int childIndex) const;
    // The object is a static height field or mesh that the world box lo..hi stays clear above (a
    // height field also the segment from..to as far as `fraction`): nothing of it can be met there.
    bool ClearAbove(const btCollisionObject* o, const btVector3& lo, const btVector3& hi) const;
    bool ClearAboveField(const btCollisionObject* o, const btVector3& from, const btVector3& to,
                         float fraction) const;

    btTransform ComTransform(const BodyRec& b, Vector3 position, Quaternion rotation) const;
    void RebuildCompound(BodyRec& b);
    void ApplyMassProperties(BodyRec& b);
    void ApplyInertiaFreezes(BodyRec& b);
    void ProjectFrozenRotation(BodyRec& b);
    void SyncTriggers(BodyRec& b);
    void AddToWorld(btCollisionObject* o, int layer, bool isBody);
    void RemoveFromWorld(btCollisionObject* o, bool isBody);
    void RefreshFilter(btCollisionObject* o, int layer);
    // Wakes sleeping bodies around an object that is going away or moving (they may lose support).
    void WakeBodiesNear(const btCollisionObject* o);
    void CollectPairs();
    size_t PlannedPairs() const { return kPairSlotsPerBody * liveBodies; }
    // The phases of a step (PhysicsWorldStep.cpp).
    void PrepareBody(BodyRec& b, float dt);
    void ForcesToVelocity(BodyRec& b, float dt);
    void SweepFastBodies(float dt);
    void RememberPreStepVelocity(BodyRec& b);
    // Holds a body's spin to its limit and its frozen axes.
    void LimitSpin(BodyRec& b);

    struct CappedWorld final : btDiscreteDynamicsWorld {
        Impl* owner;
        CappedWorld(Impl* impl, btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                    btCollisionConfiguration* c)
            : btDiscreteDynamicsWorld(d, b, s, c), owner(impl) {}
        void integrateTransforms(btScalar timeStep) override;
        // Static geometry never moves by itself: it gets its bounds when it is added or moved
        // (SetColliderPose), not every step.
        void updateAabbs() override;
        // Only bodies can be kinematic: the static objects are not gone through.
        void saveKinematicState(btScalar timeStep) override;
        // The world's objects other than static geometry, in its order.
        const std::vector<btCollisionObject*>& Unfixed();
    };
    void ForgetPairsOf(ColliderId c);

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;

    std::vector<std::unique_ptr<BodyRec>> bodies{1};
    std::vector<std::unique_ptr<ColliderRec>> colliders{1};
    size_t liveBodies = 0, liveColliders = 0;
    Vector3 gravity{0, -9.81f, 0};
    std::array<uint32_t, 32> matrix{};  // matrix[a] bit b: layers a and b collide
    std::function<void(float)> preStep;
    RayGrid rays;
    // The objects whose bounds each step renews (see CappedWorld::updateAabbs), in the world's
    // order; made again when objects come or go.
    std::vector<btCollisionObject*> unfixed;
    bool unfixedDirty = true;

    // Pair bookkeeping: the pairs touching after the previous step, in id order, with their
    // trigger flag; this step's pairs as found, and their order by ids.
    std::vector<std::pair<std::pair<ColliderId, ColliderId>, bool>> touching;
    std::vector<ContactPair> pairs;  // the first pairCount are the last step's; the rest kept for reuse
    size_t pairCount = 0;
    std::vector<ContactPair> found;
    std::vector<size_t> order;
    // Where each collider pair of this step sits in `found`.
    PairIndex foundIndex;
};

}  // namespace engine
