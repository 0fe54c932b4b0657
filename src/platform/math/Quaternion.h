// Rotations. Euler(x, y, z) rolls about z first, then pitches about x, then yaws about y
// (q = qY * qX * qZ); reading Euler angles gives each in [0, 360).
#pragma once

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
    Vector3 operator*(Vector3 v) const;

    Quaternion normalized() const;
    Quaternion Inverse() const { return Quaternion{-x, -y, -z, w}.Scaled(1.0f / Norm2()); }
    float Norm2() const { return x * x + y * y + z * z + w * w; }
    Quaternion Scaled(float s) const { return {x * s, y * s, z * s, w * s}; }

    // Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    static Quaternion AngleAxis(float degrees, Vector3 axis);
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
};

}  // namespace engine
