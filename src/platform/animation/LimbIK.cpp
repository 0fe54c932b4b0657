#include "platform/animation/LimbIK.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A unit vector at right angles to `u`, as close to `v` as possible; another right angle when v
// runs along u.
Vector3 Perpendicular(Vector3 u, Vector3 v) {
    Vector3 p = v - u * Vector3::Dot(u, v);
    if (p.sqrMagnitude() > 1e-10f) return p.normalized();
    Vector3 other = std::fabs(u.y) < 0.9f ? Vector3::up() : Vector3::right();
    return (other - u * Vector3::Dot(u, other)).normalized();
}

}  // namespace

void SolveTwoBoneIK(Transform& upper, Transform& lower, Transform& end, Vector3 target, Vector3 bendHint,
                    float weight) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    if (weight <= 0 || !std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z))
        return;
    Vector3 a = upper.position(), b = lower.position(), c = end.position();
    float lab = (b - a).magnitude(), lbc = (c - b).magnitude();
    if (lab < 1e-5f || lbc < 1e-5f) return;
    Vector3 toTarget = target - a;
    float dist = toTarget.magnitude();
    if (dist < 1e-5f) return;
    Vector3 u = toTarget / dist;
    // Keep a sliver of bend at full reach so the bend plane survives to the next frame.
    float reach = std::clamp(dist, std::fabs(lab - lbc) + 1e-4f, lab + lbc - 1e-4f);

    // Where the middle joint goes: on the circle of the bones' lengths, on the side the limb bends to.
    Vector3 bend = b - (a + u * Vector3::Dot(b - a, u));
    Vector3 v = bend.sqrMagnitude() > 1e-8f * lab * lab ? bend.normalized() : Perpendicular(u, bendHint);
    float cosA = std::clamp((lab * lab + reach * reach - lbc * lbc) / (2 * lab * reach), -1.0f, 1.0f);
    float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
    Vector3 mid = a + u * (lab * cosA) + v * (lab * sinA);

    Quaternion upperFrom = upper.rotation();
    Quaternion upperTo = Quaternion::FromToRotation(b - a, mid - a) * upperFrom;
    upper.SetRotation(Quaternion::Slerp(upperFrom, upperTo, weight));
    // The lower bone aims from where the middle joint now is at the (weighted) goal.
    Vector3 b2 = lower.position(), c2 = end.position();
    Vector3 goal = Vector3::Lerp(c, target, weight);
    if ((goal - b2).sqrMagnitude() < 1e-10f || (c2 - b2).sqrMagnitude() < 1e-10f) return;
    lower.SetRotation(Quaternion::FromToRotation(c2 - b2, goal - b2) * lower.rotation());
}

void LookAtTarget(Transform& bone, Vector3 forwardAxis, Vector3 target, float weight, float maxDegrees) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    Vector3 to = target - bone.position();
    if (weight <= 0 || to.sqrMagnitude() < 1e-8f || !std::isfinite(to.sqrMagnitude())) return;
    Quaternion from = bone.rotation();
    Vector3 facing = from * forwardAxis;
    Quaternion turn = Quaternion::FromToRotation(facing, to);
    float angle = Quaternion::Angle(Quaternion::identity(), turn);
    if (angle > maxDegrees && angle > 1e-4f)
        turn = Quaternion::Slerp(Quaternion::identity(), turn, maxDegrees / angle);
    bone.SetRotation(Quaternion::Slerp(from, turn * from, weight));
}

}  // namespace engine
