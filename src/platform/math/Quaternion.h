// Rotations. Euler(x, y, z) rolls about z first, then pitches about x, then yaws about y
// (q = qY * qX * qZ); reading Euler angles gives each in [0, 360).
#pragma once

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Vector.h"

namespace engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    bool operator==(const Quaternion&) const = default;

    Quaternion operator*(const Quaternion& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Rotates v: v' = v + 2w (q x v) + 2 q x (q x v).
    Vector3 operator*(Vector3 v) const {
        Vector3 q{x, y, z};
        Vector3 t = Vector3::Cross(q, v) * 2.0f;
        return v + t * w + Vector3::Cross(q, t);
    }

    Quaternion normalized() const {
        float n = std::sqrt(Norm2());
        if (n < 1e-12f) return identity();
        return Scaled(1.0f / n);
    }
    Quaternion Inverse() const { return Quaternion{-x, -y, -z, w}.Scaled(1.0f / Norm2()); }
    float Norm2() const { return x * x + y * y + z * z + w * w; }
    Quaternion Scaled(float s) const { return {x * s, y * s, z * s, w * s}; }

    // Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    // eulerAngles().y and eulerAngles().z on their own: the same operations, without the angles
    // not asked for.
    float eulerYaw() const;
    float eulerRoll() const;
    static Quaternion Euler(float ex, float ey, float ez) {
        return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) *
               AngleAxis(ez, Vector3::forward());
    }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        Vector3 a = axis.normalized();
        if (a.sqrMagnitude() == 0.0f) return identity();
        float s, c;
        SinCos(degrees * Mathf::Deg2Rad * 0.5f, s, c);
        return {a.x * s, a.y * s, a.z * s, c};
    }
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations.
    static float Angle(Quaternion a, Quaternion b);
    void ToAngleAxis(float& degrees, Vector3& axis) const;
    bool IsFinite() const;

  private:
    // sin and cos of a runtime angle. Kept out of line so the compiler never folds them for a
    // constant angle with its own rounding: a rotation reads the same whoever builds it.
    static void SinCos(float radians, float& s, float& c);
};

}  // namespace engine
