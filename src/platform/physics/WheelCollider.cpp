/*
 * Keeps a wheel's settings and reports the outcome of the last physics step, while WheelSolver
 * works out the forces. Enabling adds the wheel to its scene's PhysicsSystem. WheelSolver::Step
 * then reads the settings and writes contact, compression and spin into the private fields that
 * the getters here read. The solver asks the friction curves for a grip bound only once slip
 * passes the extremum.
 */
#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsSystem.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(WheelCollider)

void JointSpring::Reflect(Reflector& r) {
    Field(r, "spring", spring);
    Field(r, "damper", damper);
    Field(r, "targetPosition", targetPosition);
}

void WheelFrictionCurve::Reflect(Reflector& r) {
    Field(r, "extremumSlip", extremumSlip);
    Field(r, "extremumValue", extremumValue);
    Field(r, "asymptoteSlip", asymptoteSlip);
    Field(r, "asymptoteValue", asymptoteValue);
    Field(r, "stiffness", stiffness);
}

float WheelFrictionCurve::Evaluate(float slip) const {
    float s = std::fabs(slip);
    if (!std::isfinite(s)) s = 0;
    // These floors keep both divisors below above zero, even for a curve with zero or swapped
    // slips.
    float exS = std::max(extremumSlip, 1e-4f);
    float asS = std::max(asymptoteSlip, exS + 1e-4f);
    float v;
    if (s <= exS) {
        v = extremumValue * s / exS;
    } else if (s < asS) {
        // Smooth fall from the peak to the sliding value.
        float t = (s - exS) / (asS - exS);
        // Smoothstep, level at both ends: with the default curve, slip 0.6 gives t = 0.5 and a
        // value of 0.75.
        t = t * t * (3 - 2 * t);
        v = extremumValue + (asymptoteValue - extremumValue) * t;
    } else {
        v = asymptoteValue;
    }
    // The solver clamps impulses to plus or minus this bound, so a negative value would turn that
    // range inside out.
    return std::max(0.0f, v * std::max(0.0f, stiffness));
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) {
        hit = WheelHit{};
        return false;
    }
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    Transform* t = transform();
    Quaternion q = t->rotation();
    Vector3 mount = t->TransformPoint(center);
    // The wheel hangs at full travel in the air and rides up by the compression on the ground.
    float drop = std::max(0.0f, suspensionDistance - compression_);
    // With 0.3 m of travel and 0.1 m of compression, the wheel sits 0.2 m below the mount.
    position = mount - (q * Vector3::up()) * drop;
    // The rightmost turn applies first: spin about the axle, then steering, then the object's own
    // rotation.
    rotation = q * Quaternion::Euler(0, steerAngle, 0) * Quaternion::Euler(rotationAngle_, 0, 0);
}

void WheelCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    Field(r, "radius", radius);
    Field(r, "suspensionDistance", suspensionDistance);
    Field(r, "forceAppPointDistance", forceAppPointDistance);
    Field(r, "mass", mass);
    Field(r, "wheelDampingRate", wheelDampingRate);
    Field(r, "suspensionSpring", suspensionSpring);
    Field(r, "forwardFriction", forwardFriction);
    Field(r, "sidewaysFriction", sidewaysFriction);
    Field(r, "motorTorque", motorTorque);
    Field(r, "brakeTorque", brakeTorque);
    Field(r, "steerAngle", steerAngle);
}

void WheelCollider::OnEnable() {
    if (Scene* s = scene())
        if (PhysicsSystem* p = PhysicsSystem::Of(*s)) p->Add(this);
}

void WheelCollider::OnDisable() {
    if (worldLink().system) worldLink().system->Remove(this);
    // Clearing this also makes the solver skip the stored warm-start impulses on the next ground
    // contact.
    grounded_ = false;
    hit_ = WheelHit{};
    compression_ = 0;
}

}  // namespace engine
