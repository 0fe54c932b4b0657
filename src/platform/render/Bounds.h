// Axis-aligned box by centre and half-size; meshes carry one for culling and tests read it.
#pragma once

#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size on each axis

    constexpr Bounds() = default;
    Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(Vector3 lo, Vector3 hi) {
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    bool Contains(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
    // The squared distance from p to the nearest point of the box (0 inside it).
    float SqrDistance(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        float d = 0;
        for (int a = 0; a < 3; ++a) {
            float out = p[a] < lo[a] ? lo[a] - p[a] : p[a] > hi[a] ? p[a] - hi[a] : 0.0f;
            d += out * out;
        }
        return d;
    }
    // The world-space box around this box carried by an affine transform.
    Bounds Transformed(const Matrix4x4& m) const {
        Vector3 c = m.MultiplyPoint3x4(center);
        Vector3 e;
        for (int r = 0; r < 3; ++r)
            e[r] = std::fabs(m(r, 0)) * extents.x + std::fabs(m(r, 1)) * extents.y +
                   std::fabs(m(r, 2)) * extents.z;
        Bounds b;
        b.center = c;
        b.extents = e;
        return b;
    }
};

}  // namespace engine
