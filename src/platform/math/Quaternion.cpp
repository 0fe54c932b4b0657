/*
 * Converts rotations between quaternions, Euler angles, look directions and angle-axis form, and
 * blends between them. The Euler readers rotate the basis vectors and take the angles from where
 * these land, so they rely on the order in which Euler() composes its turns. Slerp and
 * RotateTowards only work out a fraction and leave the blending to SlerpUnclamped. No state is
 * kept between calls.
 */
#include "platform/math/Quaternion.h"

#include <cmath>

namespace engine {

namespace {
// fmod keeps the sign of its argument, so -90 stays -90 and then becomes 270. The last test
// matters because a tiny negative remainder plus 360 can round to exactly 360, which is outside
// the range.
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

bool Quaternion::IsFinite() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
}

void Quaternion::SinCos(float radians, float& s, float& c) {
    s = std::sin(radians);
    c = std::cos(radians);
}

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    Vector3 f = q * Vector3::forward();
    Vector3 r = q * Vector3::right();
    Vector3 u = q * Vector3::up();
    // The rotated forward vector has y = -sin(pitch), whatever the yaw and roll. Rounding can push
    // it just past 1, where asin would return NaN.
    float sinx = Mathf::Clamp(-f.y, -1.0f, 1.0f);
    float ex = std::asin(sinx);
    float ey, ez;
    // The limit is reached about 0.8 degrees from vertical. There cos(pitch) almost vanishes, and
    // the atan2 calls of the other branch would get two arguments near zero.
    if (std::fabs(sinx) > 0.9999f) {
        // Looking straight up or down: yaw and roll share an axis; put it all in yaw.
        ez = 0.0f;
        // With z = 0 the right vector is (cos y, 0, -sin y).
        ey = std::atan2(-r.z, r.x);
    } else {
        ey = std::atan2(f.x, f.z);
        // r.y is sin(roll) * cos(pitch) and u.y is cos(roll) * cos(pitch). The shared factor is
        // positive here, so atan2 cancels it.
        ez = std::atan2(r.y, u.y);
    }
    return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

// Keep the threshold and formulas in step with eulerAngles(), or the two would disagree near
// vertical.
float Quaternion::eulerYaw() const {
    Quaternion q = normalized();
    Vector3 f = q * Vector3::forward();
    float sinx = Mathf::Clamp(-f.y, -1.0f, 1.0f);
    float ey;
    if (std::fabs(sinx) > 0.9999f) {
        Vector3 r = q * Vector3::right();
        ey = std::atan2(-r.z, r.x);
    } else {
        ey = std::atan2(f.x, f.z);
    }
    return Wrap360(ey * Mathf::Rad2Deg);
}

float Quaternion::eulerRoll() const {
    Quaternion q = normalized();
    Vector3 f = q * Vector3::forward();
    float sinx = Mathf::Clamp(-f.y, -1.0f, 1.0f);
    if (std::fabs(sinx) > 0.9999f) return 0.0f;  // looking straight up or down: no roll of its own
    Vector3 r = q * Vector3::right();
    Vector3 u = q * Vector3::up();
    return Wrap360(std::atan2(r.y, u.y) * Mathf::Rad2Deg);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    // The limit is the square of the 1e-5 at which normalized() gives up and returns zero.
    if (r.sqrMagnitude() < 1e-10f) {
        // Forward parallel to up: pick any perpendicular right.
        r = Vector3::Cross(Vector3::forward(), f);
        // If up was along z, forward is too and the cross product above also vanishes, so x takes
        // its place.
        if (r.sqrMagnitude() < 1e-10f) r = Vector3::Cross(Vector3::right(), f);
    }
    r = r.normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Columns of the rotation matrix are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch starts from a component large enough to divide by; s is four times that
    // component, and the rest follow from mirrored cells. A yaw of 180 degrees has the diagonal
    // -1, 1, -1, so the m11 branch runs with s = 4 and y = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m21 - m12) / s;
        q.y = (m02 - m20) / s;
        q.z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q.w = (m21 - m12) / s;
        q.x = 0.25f * s;
        q.y = (m01 + m10) / s;
        q.z = (m02 + m20) / s;
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q.w = (m02 - m20) / s;
        q.x = (m01 + m10) / s;
        q.y = 0.25f * s;
        q.z = (m12 + m21) / s;
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q.w = (m10 - m01) / s;
        q.x = (m02 + m20) / s;
        q.y = (m12 + m21) / s;
        q.z = 0.25f * s;
    }
    return q.normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return identity();
    // Opposite directions have no unique axis, and the general formula would shrink to nearly
    // zero. Any perpendicular axis gives a valid half turn.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin(angle) and w is 1 + cos(angle), the same ratio as sine and
    // cosine of the half angle. At 90 degrees both are 1 and normalize to 0.7071. A zero input
    // vector ends up as identity.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    // b and -b are the same rotation; the flip makes the blend take the shorter arc.
    if (d < 0.0f) {
        b = b.Scaled(-1.0f);
        d = -d;
    }
    // Below about 3.6 degrees of turn sin(theta) is too small to divide by accurately, and a
    // straight blend is practically the same.
    if (d > 0.9995f) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                     a.w + (b.w - a.w) * t};
        return r.normalized();
    }
    float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0.0f) b = b.Scaled(-1.0f);
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::fabs(Dot(a.normalized(), b.normalized()));
    if (d > 1.0f) d = 1.0f;
    return 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

// With 90 degrees to go and maxDegrees 30, t is 1/3. The cap at 1 prevents overshoot, while a
// negative maxDegrees turns away from the target. At zero angle the target is returned as given,
// not normalized.
Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    Quaternion q = normalized();
    // Non-negative w keeps the angle within 0..180; negating all four components leaves the
    // rotation unchanged.
    if (q.w < 0) q = q.Scaled(-1.0f);
    degrees = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    float s = std::sqrt(std::fmax(0.0f, 1.0f - q.w * q.w));
    // Without a turn the axis is undefined and s is near zero, so a fixed unit axis is reported.
    axis = s < 1e-6f ? Vector3::right() : Vector3{q.x / s, q.y / s, q.z / s};
}

}  // namespace engine
