// The six planes of a camera's (or the sun's) view volume, for skipping what cannot be seen.
// Internal to the renderer.
#pragma once

#include <cmath>

#include "platform/math/Matrix4x4.h"
#include "platform/render/Bounds.h"

namespace engine {

// The six planes of a view-projection matrix (Gribb and Hartmann), normals pointing inwards.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4x4& m) {
        Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
        auto add = [](Vector4 a, Vector4 b, float s) {
            return Vector4(a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s);
        };
        planes[0] = add(r3, r0, 1);
        planes[1] = add(r3, r0, -1);
        planes[2] = add(r3, r1, 1);
        planes[3] = add(r3, r1, -1);
        planes[4] = add(r3, r2, 1);
        planes[5] = add(r3, r2, -1);
    }
    bool Overlaps(const Bounds& b) const {
        for (const Vector4& p : planes) {
            float d = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
            float r =
                std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
            if (d + r < 0) return false;
        }
        return true;
    }
};

}  // namespace engine
