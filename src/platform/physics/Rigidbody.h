// A moving body: its object's pose is driven by the physics world between steps. It gathers the
// colliders of its object and its children (those without a nearer body of their own) into one
// shape. Writing the object's transform teleports the body (velocity kept); MovePosition and
// MoveRotation move it during the next step, so a kinematic body pushes what is in the way.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/physics/PhysicsTypes.h"

namespace engine {

class PhysicsSystem;

class Rigidbody : public Component {
    ENGINE_COMPONENT(Rigidbody)
  public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);  // settings and velocities; the copy makes its own body
    ~Rigidbody() override;

    float mass() const { return mass_; }  // kg, > 0
    void SetMass(float kg);
    float drag() const { return drag_; }  // 1/s: velocity loses drag*dt of itself per step
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }  // 1/s
    void SetAngularDrag(float d);
    float maxAngularVelocity() const { return maxAngularVelocity_; }  // rad/s, clamped after each step
    void SetMaxAngularVelocity(float w);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool on);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints c);
    bool freezeRotation() const;  // all three rotation freezes
    void SetFreezeRotation(bool on);

    Vector3 velocity() const;  // m/s, world
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;  // rad/s, world
    void SetAngularVelocity(Vector3 w);

    // Centre of mass in the object's own frame (before scale). Unless set it is the volume centre of
    // the colliders.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(Vector3 local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Principal moments of inertia about the object's axes (kg m^2).
    Vector3 inertiaTensor() const;

    // The body's pose (the object's world pose, as of the last step or teleport).
    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports (like writing the transform).
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    // Moves during the next step: a kinematic body sweeps there and pushes; a dynamic one is put there.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 localTorque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);

    // Velocity of a point moving with the body (world point / point in the object's frame).
    Vector3 GetPointVelocity(Vector3 worldPoint) const;
    Vector3 GetRelativePointVelocity(Vector3 localPoint) const;

    void WakeUp();
    void Sleep();
    bool IsSleeping() const;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- bookkeeping of the scene's physics (not for game code) ----
    struct WorldLink {
        WorldLink() = default;
        WorldLink(const WorldLink&) {}  // copies start unregistered
        WorldLink& operator=(const WorldLink&) { return *this; }
        PhysicsSystem* system = nullptr;  // cleared by the system before it goes
        uint32_t body = 0;                // id in the world, 0 = none
        Vector3 position;                 // pose written to the transform after the last step
        Quaternion rotation;
        uint64_t version = ~0ull;  // transform versions up the hierarchy when last compared
        int layer = -1;
        Vector3 previousPosition;  // pose before the last step, for drawing in between
        Quaternion previousRotation;
        bool drawn = false;  // the transform holds a drawing pose just now
    };
    WorldLink& worldLink() { return link_; }
    // Pushes every setting to the world body (after it is made).
    void ApplySettingsToWorld();

  private:
    bool InWorld() const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    bool comExplicit_ = false;
    Vector3 com_;
    // Kept while the body is out of the world (inactive object) and copied by Instantiate.
    Vector3 velocity_;
    Vector3 angularVelocity_;
    WorldLink link_;
};

}  // namespace engine
