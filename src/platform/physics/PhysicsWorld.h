// The physics layer of the engine: one Bullet world per scene, wrapped so that nothing outside this
// folder sees a Bullet type. PhysicsWorld is the id-based core; the components (Rigidbody, the
// colliders, WheelCollider, Terrain) and the Physics queries sit on top of it.
//
// Conventions: world frame x right, y up, z forward; metres, kilograms, seconds, radians per second.
// A body's pose is the pose of its object's origin; its centre of mass is an offset in that frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/TriangleMeshData.h"

namespace engine {

using BodyId = uint32_t;      // 0 is "no body"
using ColliderId = uint32_t;  // 0 is "no collider"

// A grid of heights in metres, heights[z * resolution + x], spread over size.x by size.z metres
// starting at the collider's origin.
struct HeightFieldData {
    int resolution = 0;
    std::vector<float> heights;
    Vector3 size{1, 1, 1};
};

struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, TriangleMesh, HeightField };
    Kind kind = Kind::Box;
    Vector3 halfExtents{0.5f, 0.5f, 0.5f};  // box
    float radius = 0.5f;                    // sphere, capsule
    float height = 2.0f;                    // capsule, end to end including the caps
    int direction = 1;                      // capsule axis: 0 x, 1 y, 2 z
    std::shared_ptr<const TriangleMeshData> mesh;
    bool convex = false;  // triangle mesh: use the hull of its points (a moving body may carry it)
    std::shared_ptr<const HeightFieldData> heightField;
    Vector3 scale{1, 1, 1};  // the object's scale, applied to the shape
};

struct ColliderDesc {
    ShapeDesc shape;
    // Pose of the shape relative to the body's object (or to the world for a collider without a
    // body).
    Vector3 position;
    Quaternion rotation;
    bool isTrigger = false;
    float friction = 0.6f;
    float bounciness = 0.0f;
    int layer = 0;
    void* user = nullptr;  // the owning component; the world never dereferences it
};

struct BodyDesc {
    float mass = 1.0f;
    Vector3 position;
    Quaternion rotation;
    bool isKinematic = false;
    bool useGravity = true;
    int layer = 0;
    void* user = nullptr;
};

struct ContactPointData {
    Vector3 point;
    Vector3 normal;  // points from collider b towards collider a
    float separation = 0;
};

// Colliders a and b touched (or overlapped, for triggers) in the last step.
struct ContactPair {
    enum class Phase { Enter, Stay, Exit };
    ColliderId a = 0, b = 0;
    Phase phase = Phase::Enter;
    bool trigger = false;
    Vector3 relativeVelocity;  // a's velocity minus b's, as they moved into the step
    std::vector<ContactPointData> points;
};

// Lists of contacts kept from step to step grow ahead of need: a race that crowds a little more
// than ever before still allocates nothing. A pair's points (four a manifold) get room for two
// manifolds when the pair's slot is made; a list of pairs gets room for twice the pairs it must hold.
constexpr size_t kContactPointsKept = 8;
template <typename List>
void KeepRoomFor(List& list, size_t needed) {
    if (list.capacity() < needed) list.reserve(2 * needed + 32);
}
// Lists of pairs keep made slots: a list holds at least `needed`, and when it must grow, it makes
// twice that at once, each slot with room for kContactPointsKept points.
template <typename List>
void MakeSlotsFor(List& list, size_t needed) {
    if (list.size() >= needed) return;
    const size_t made = list.size();
    list.resize(2 * needed + 32);
    for (size_t i = made; i < list.size(); ++i) list[i].points.reserve(kContactPointsKept);
}
// The slots made ahead for a world's pairs, per body: a race touches up to two pairs a body in its
// most crowded step (a racer on the road and in a gate, racers against each other), so room for
// four at set-up, while the racers are placed, keeps the first crowd of the race from allocating.
constexpr size_t kPairSlotsPerBody = 4;

struct RayHitData {
    ColliderId collider = 0;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One step of `dt` seconds (no substeps), then the contact pairs of that step.
    void Step(float dt);
    // Pairs that began, went on or ended in the last step, in a stable order. Valid until the next
    // step.
    std::span<const ContactPair> Pairs() const;
    // Pairs a step can hold without growing its lists (kPairSlotsPerBody for each body).
    size_t PlannedPairs() const;
    // Called before each step, after drag and kinematic moves (wheel colliders hook in here).
    void SetPreStepCallback(std::function<void(float dt)> fn);

    void SetGravity(Vector3 g);
    Vector3 gravity() const;

    // Layers and which pairs of them collide (symmetric). A change applies from the next step.
    void SetLayerCollision(int a, int b, bool collide);
    // The whole matrix at once (mask[a] bit b: a and b collide); made symmetric.
    void SetLayerMatrix(const std::array<uint32_t, 32>& mask);
    bool GetLayerCollision(int a, int b) const;
    uint32_t LayerMask(int layer) const;  // the layers that `layer` collides with

    // ---- bodies ----
    BodyId CreateBody(const BodyDesc& desc);
    void DestroyBody(BodyId body);
    bool HasBody(BodyId body) const;
    void SetBodyLayer(BodyId body, int layer);
    void* BodyUser(BodyId body) const;

    // Pose of the body's object origin.
    Vector3 BodyPosition(BodyId body) const;
    Quaternion BodyRotation(BodyId body) const;
    // Teleport: puts the body there at once and keeps its velocity.
    void SetBodyPose(BodyId body, Vector3 position, Quaternion rotation);
    // Kinematic bodies move there during the next step (pushing what is in the way); dynamic bodies
    // are teleported there before it.
    void MoveBody(BodyId body, std::optional<Vector3> position, std::optional<Quaternion> rotation);

    float Mass(BodyId body) const;
    void SetMass(BodyId body, float mass);
    Vector3 CenterOfMass(BodyId body) const;  // in the body's own frame
    void SetCenterOfMass(BodyId body, Vector3 local);
    void ResetCenterOfMass(BodyId body);
    Vector3 WorldCenterOfMass(BodyId body) const;
    Vector3 InertiaTensor(BodyId body) const;  // principal moments about the body's own axes

    Vector3 Velocity(BodyId body) const;
    void SetVelocity(BodyId body, Vector3 v);
    Vector3 AngularVelocity(BodyId body) const;
    void SetAngularVelocity(BodyId body, Vector3 w);
    Vector3 PointVelocity(BodyId body, Vector3 worldPoint) const;
    // Mass that a force along `dir` at `worldPoint` meets, rotation included.
    float EffectiveMass(BodyId body, Vector3 worldPoint, Vector3 dir) const;

    void SetDrag(BodyId body, float drag);
    void SetAngularDrag(BodyId body, float drag);
    void SetMaxAngularVelocity(BodyId body, float w);
    void SetConstraints(BodyId body, uint32_t flags);
    void SetKinematic(BodyId body, bool kinematic);
    bool IsKinematic(BodyId body) const;
    void SetUseGravity(BodyId body, bool on);
    // Bodies carrying wheels never sleep: their forces come from us, not from contacts.
    void SetNeverSleep(BodyId body, bool on);

    void AddForce(BodyId body, Vector3 f, ForceMode mode);
    void AddForceAtPosition(BodyId body, Vector3 f, Vector3 worldPoint, ForceMode mode);
    void AddTorque(BodyId body, Vector3 t, ForceMode mode);

    void WakeUp(BodyId body);
    void Sleep(BodyId body);
    bool IsSleeping(BodyId body) const;

    // ---- colliders ----
    // With body 0 the collider is static and desc's pose is in world space.
    ColliderId CreateCollider(const ColliderDesc& desc, BodyId body);
    void DestroyCollider(ColliderId collider);
    bool HasCollider(ColliderId collider) const;
    // A static collider (or a trigger) follows its object with this.
    void SetColliderPose(ColliderId collider, Vector3 position, Quaternion rotation);
    void SetColliderLayer(ColliderId collider, int layer);
    void SetColliderMaterial(ColliderId collider, float friction, float bounciness);
    void* ColliderUser(ColliderId collider) const;
    BodyId ColliderBody(ColliderId collider) const;
    bool IsTrigger(ColliderId collider) const;
    int ColliderLayer(ColliderId collider) const;

    // ---- queries ----
    // Accept decides per collider (skip the caster's own, for instance). Triggers are never hit by
    // ray casts: they are volumes, not surfaces. A ray that starts inside a convex collider does not
    // report that collider.
    using ColliderFilter = std::function<bool(ColliderId)>;
    std::optional<RayHitData> Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                      uint32_t layerMask, const ColliderFilter& accept = {}) const;
    std::vector<RayHitData> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                       uint32_t layerMask, const ColliderFilter& accept = {}) const;

    size_t BodyCount() const;
    size_t ColliderCount() const;

    struct Impl;  // Bullet's side; defined in PhysicsWorldImpl.h, seen only by this folder

  private:
    friend class WheelSolver;  // pushes the bodies it solves directly
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
