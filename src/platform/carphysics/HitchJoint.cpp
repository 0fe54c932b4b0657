#include "platform/carphysics/HitchJoint.h"

#include <array>
#include <cmath>

namespace carphysics {

using engine::Vector3;

namespace {

using Matrix3 = std::array<Vector3, 3>;  // columns

// The velocity change of a body's point at `r` from its centre of mass for an impulse `p` there.
Vector3 PointResponse(const engine::Rigidbody& body, Vector3 r, Vector3 p) {
    if (body.isKinematic()) return {};
    const engine::Quaternion q = body.rotation();
    const Vector3 moments = body.inertiaTensor();
    Vector3 torque = q.Inverse() * Vector3::Cross(r, p);  // in the body's axes
    torque = {moments.x > 0 ? torque.x / moments.x : 0, moments.y > 0 ? torque.y / moments.y : 0,
              moments.z > 0 ? torque.z / moments.z : 0};
    const Vector3 spin = q * torque;
    return p / body.mass() + Vector3::Cross(spin, r);
}

Vector3 Apply(const Matrix3& m, Vector3 v) {
    return m[0] * v.x + m[1] * v.y + m[2] * v.z;
}

bool Invert(const Matrix3& m, Matrix3& out) {
    // Columns c0, c1, c2: the inverse's rows are the cross products over the determinant.
    const Vector3 r0 = Vector3::Cross(m[1], m[2]);
    const Vector3 r1 = Vector3::Cross(m[2], m[0]);
    const Vector3 r2 = Vector3::Cross(m[0], m[1]);
    const float det = Vector3::Dot(m[0], r0);
    if (!(std::fabs(det) > 1e-12f)) return false;
    const float k = 1.0f / det;
    out = {Vector3{r0.x, r1.x, r2.x} * k, Vector3{r0.y, r1.y, r2.y} * k, Vector3{r0.z, r1.z, r2.z} * k};
    return true;
}

}  // namespace

void HitchJoint::Connect(Vector3 anchorA, Vector3 anchorB) {
    anchorA_ = anchorA;
    anchorB_ = anchorB;
    connected_ = true;
}

Vector3 HitchJoint::WorldAnchorA(const engine::Rigidbody& a) const {
    return a.position() + a.rotation() * anchorA_;
}

Vector3 HitchJoint::WorldAnchorB(const engine::Rigidbody& b) const {
    return b.position() + b.rotation() * anchorB_;
}

float HitchJoint::Step(engine::Rigidbody& a, engine::Rigidbody& b, float dt) const {
    if (!connected_ || dt <= 0) return 0;
    const Vector3 pa = WorldAnchorA(a), pb = WorldAnchorB(b);
    const Vector3 ra = pa - a.worldCenterOfMass(), rb = pb - b.worldCenterOfMass();
    const Vector3 gap = pb - pa;
    // How the anchors' relative velocity answers an impulse on b (and its opposite on a).
    Matrix3 k;
    const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    for (int i = 0; i < 3; ++i) k[i] = PointResponse(b, rb, axes[i]) + PointResponse(a, ra, axes[i]);
    Matrix3 inverse;
    if (!Invert(k, inverse)) return gap.magnitude();
    const Vector3 relative = b.GetPointVelocity(pb) - a.GetPointVelocity(pa);
    Vector3 wanted = gap * (-stiffness / dt);
    if (wanted.magnitude() > maxCloseSpeed) wanted = wanted.normalized() * maxCloseSpeed;
    const Vector3 impulse = Apply(inverse, wanted - relative);
    if (!impulse.IsFinite()) return gap.magnitude();
    b.AddForceAtPosition(impulse, pb, engine::ForceMode::Impulse);
    a.AddForceAtPosition(-impulse, pa, engine::ForceMode::Impulse);
    return gap.magnitude();
}

}  // namespace carphysics
