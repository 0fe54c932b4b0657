// A wheel on a suspension, for vehicles: a ray from the wheel's mount down its object's -y finds
// the ground; a spring and damper hold the body up; the tyre's grip follows friction curves of slip.
// The wheel is ours (not a Bullet vehicle): it works on the body it belongs to, which must be a
// Rigidbody on its object or an ancestor. It makes no collision shape and raises no triggers.
//
// Slip conventions (both signed and without unit):
// - forwardSlip is the slip ratio (wheel surface speed - ground speed) / the larger of the two
//   (floored at 1 m/s): positive when drive torque spins the wheel faster than the ground passes,
//   -1 for a wheel locked by the brake while the bike moves forward.
// - sidewaysSlip is the slip angle in radians, atan(sideways speed / forward speed) with the
//   forward speed floored at 1 m/s; positive when the contact slides towards the wheel's right.
// So |forwardSlip| >= 0.4 means spinning or locking, |sidewaysSlip| >= 0.35 sliding, >= 0.2 drifting.
// The ground's material at the contact (a terrain's strongest layer may have its own) scales both
// curves (PhysicMaterial::tyreGrip) and adds a drag against the contact's motion over the ground
// (rollingResistance x load). The most a tyre carries is extremumValue x stiffness x grip x load.
#pragma once

#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/physics/Collider.h"

namespace engine {

// The suspension spring. Its force is spring * compression + damper * compression speed, so a
// wheel carrying a load L rests L / spring up from full extension.
struct JointSpring {
    float spring = 35000;  // N/m
    float damper = 4500;   // N s/m
    float targetPosition =
        0.5f;  // 0..1 of the travel; kept for content, the spring rests where the load puts it
    void Reflect(Reflector& r);
    bool operator==(const JointSpring&) const = default;
};

// Grip as a function of slip: rises to the extremum, falls to the asymptote, flat beyond. The value
// is a friction coefficient (force over load); stiffness multiplies the whole curve.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
    // The coefficient at |slip| (stiffness included).
    float Evaluate(float slip) const;
    void Reflect(Reflector& r);
    bool operator==(const WheelFrictionCurve&) const = default;
};

// Where and how the wheel touches the ground. Empty (no collider, zero normal, zero slips) when
// the wheel is in the air.
struct WheelHit {
    Ref<Collider> collider;
    Vector3 point;        // contact on the ground
    Vector3 normal;       // ground normal; zero when airborne
    Vector3 forwardDir;   // the tyre's rolling direction on the ground
    Vector3 sidewaysDir;  // the tyre's right on the ground
    float force = 0;      // suspension force, N
    float forwardSlip = 0;
    float sidewaysSlip = 0;
};

class WheelCollider : public Collider {
    ENGINE_COMPONENT(WheelCollider)
  public:
    float radius = 0.5f;              // m
    float suspensionDistance = 0.3f;  // m of travel below the mount
    float forceAppPointDistance = 0;  // m above the contact where tyre forces act
    float mass = 20;                  // kg, for the wheel's spin inertia (0.5 m r^2)
    float wheelDampingRate = 0.25f;   // N m s: spin lost to bearings
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0;  // N m, positive drives forward
    float brakeTorque = 0;  // N m, >= 0
    float steerAngle = 0;   // degrees about the wheel object's up, positive turns right

    // Spin in revolutions per minute, positive rolling forward.
    float rpm() const { return rpm_; }
    bool isGrounded() const { return grounded_; }
    // The last step's ground contact; false (and an empty record) when airborne.
    bool GetGroundHit(WheelHit& hit) const;
    // Where the wheel is drawn: at the end of the suspension, steered and spun.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // The load the suspension carried in the last step (kg, force over g).
    float sprungMass() const { return sprungMass_; }
    // Current compression, 0 (fully extended or airborne) .. suspensionDistance (m).
    float compression() const { return compression_; }

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;
    bool DescribeShape(ShapeDesc& out) const override { return false; }

  private:
    friend class WheelSolver;
    float angularVelocity_ = 0;  // rad/s about the axle
    float rotationAngle_ = 0;    // degrees, for the drawn pose
    float rpm_ = 0;
    bool grounded_ = false;
    float compression_ = 0;
    float sprungMass_ = 0;
    WheelHit hit_;
    // The last step's impulses (normal, forward, sideways, brake), the next step's first guess.
    float warm_[4] = {0, 0, 0, 0};
};

}  // namespace engine
