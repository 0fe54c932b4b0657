// Rotations as four whole numbers for the compact frame lists. A rotation and its negation are the
// same turn; storing each with the sign nearer the one before keeps successive values close, which
// is what the delta coding lives on.
#pragma once

#include <cstdint>

#include "platform/math/Quaternion.h"
#include "replay/QuantisedFrames.h"

namespace replayfixed {

inline constexpr float kRotationScale = 16384;  // steps a unit of a quaternion component: 0.01 degree

inline void StoreRotation(engine::Quaternion q, engine::Quaternion& last, int32_t* out) {
    if (engine::Quaternion::Dot(q, last) < 0) q = engine::Quaternion(-q.x, -q.y, -q.z, -q.w);
    last = q;
    out[0] = QuantisedFrames::ToFixed(q.x, kRotationScale);
    out[1] = QuantisedFrames::ToFixed(q.y, kRotationScale);
    out[2] = QuantisedFrames::ToFixed(q.z, kRotationScale);
    out[3] = QuantisedFrames::ToFixed(q.w, kRotationScale);
}

inline engine::Quaternion ReadRotation(const int32_t* in) {
    engine::Quaternion q(
        QuantisedFrames::FromFixed(in[0], kRotationScale), QuantisedFrames::FromFixed(in[1], kRotationScale),
        QuantisedFrames::FromFixed(in[2], kRotationScale), QuantisedFrames::FromFixed(in[3], kRotationScale));
    float n = engine::Quaternion::Dot(q, q);
    if (n <= 0) return engine::Quaternion::identity();
    return q.normalized();
}

}  // namespace replayfixed
