// 4x4 matrix, column-major (m[col * 4 + row]) so it can go to GL as it is.
#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 Zero() {
        Matrix4x4 r;
        for (float& v : r.m) v = 0;
        return r;
    }
    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    bool operator==(const Matrix4x4&) const = default;

    Vector3 MultiplyPoint(Vector3 p) const;     // full projective transform
    Vector3 MultiplyPoint3x4(Vector3 p) const;  // affine part only
    Vector3 MultiplyVector(Vector3 v) const;    // 3x3 part
    Matrix4x4 Inverse() const;
    Matrix4x4 Transposed() const;
    Vector4 GetRow(int r) const { return {(*this)(r, 0), (*this)(r, 1), (*this)(r, 2), (*this)(r, 3)}; }
    Vector4 GetColumn(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
    void SetRow(int r, Vector4 v) {
        (*this)(r, 0) = v.x;
        (*this)(r, 1) = v.y;
        (*this)(r, 2) = v.z;
        (*this)(r, 3) = v.w;
    }

    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 s);
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    // Perspective projection to GL clip space (-1..1 depth); fov in degrees, vertical.
    static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
};

}  // namespace engine
