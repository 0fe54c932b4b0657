// The physics of one scene: owns the scene's PhysicsWorld, keeps it in step with the scene's
// bodies, colliders and wheels, steps it at the fixed step and hands out the step's trigger and
// collision events. Components register themselves when enabled; game code uses the components and
// Physics.h, not this.
//
// One fixed step: bring the world up to date (teleports, changed colliders and layers, the layer
// matrix) -> forces and wheels -> Bullet step -> poses back to the transforms -> events.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/SceneSystem.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

class Collider;
class Transform;
class Rigidbody;
class Scene;
class WheelCollider;

class PhysicsSystem final : public SceneSystem {
  public:
    explicit PhysicsSystem(Scene& scene);
    ~PhysicsSystem() override;

    static PhysicsSystem* Of(const Scene& scene);
    // The active scene's, or null without an engine.
    static PhysicsSystem* Active();

    Scene& scene() const { return scene_; }
    PhysicsWorld& world() { return *world_; }
    const PhysicsWorld& world() const { return *world_; }
    // Steps taken so far.
    uint64_t stepCount() const { return steps_; }
    // Moves on whenever a body, collider or wheel comes or goes (cached lookups compare it).
    uint64_t structureEpoch() const { return epoch_; }
    // Changes whenever a local pose from `t` up to (not including) `stop` changes: every write bumps
    // one of the counters, so the sum moves on. Cheaper than working out world poses to compare.
    static uint64_t ChainVersion(const Transform* t, const Transform* stop);

    void OnFixedStep(float dt) override;

    // Brings the world up to date with the scene. Done before each step; queries do it only when
    // bodies or colliders came or went since, so objects moved by code are seen by ray casts from the
    // next step on (or after Physics::SyncTransforms), not at once: a race casts hundreds of rays a
    // step and must not pay for a full pass each time.
    void Sync();
    // Makes the next query (or step) bring the whole world up to date first, static colliders
    // included: what code changes on a static collider other than its pose waits for this.
    void MarkDirty() {
        queryDirty_ = true;
        everything_ = true;
    }

    // Drawing between steps: moves every moving body's object to its pose `t` (0..1) of the way from
    // the step before the last to the last one, and End puts them back exactly. The renderer brackets
    // a frame's drawing with these (t = Time::fixedInterpolation()).
    void BeginInterpolatedPoses(float t);
    void EndInterpolatedPoses();

    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                      uint32_t layerMask, const GameObject* ignore = nullptr);
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                       uint32_t layerMask, const GameObject* ignore = nullptr);
    // The component behind a world collider id (null when gone).
    Collider* ColliderOf(ColliderId id) const;

    // A check on the wheel solver's shortcuts: with `full`, every body's wheels go through all ten
    // rounds, one wheel after another in the wheels' order. The ride is the same either way.
    void SetWheelRoundsInFull(bool full);
    // Rounds the wheel solver has run so far, one for each body in each round it solved.
    uint64_t wheelRounds() const;

    // ---- registration, called by the components ----
    void Add(Rigidbody* body);
    void Remove(Rigidbody* body);
    void Add(Collider* collider);
    void Remove(Collider* collider);
    void Add(WheelCollider* wheel);
    void Remove(WheelCollider* wheel);

    struct Lists;

  private:
    void SyncLayerMatrix();
    void SyncBodies();
    void SyncColliders();
    bool SyncCollider(Collider* c, bool structure);
    void WriteBackPoses();
    void DispatchEvents();
    void StepWheels(float dt);
    void Unlink(Collider* c);
    void Unlink(Rigidbody* b);

    Scene& scene_;
    std::unique_ptr<PhysicsWorld> world_;
    std::unique_ptr<Lists> lists_;
    uint64_t steps_ = 0;
    uint64_t epoch_ = 1;
    bool structureDirty_ = true;
    bool dispatching_ = false;
    bool queryDirty_ = true;  // components came or went since the last Sync
    bool everything_ = true;  // the next Sync goes through the static colliders too
    uint64_t watchedChanges_ = 0;
};

}  // namespace engine
