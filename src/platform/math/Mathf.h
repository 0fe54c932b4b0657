// Scalar helpers with the conventions the game's formulas are written against: interpolation
// parameters clamped to 0..1, floor-modulo Repeat, rounding with halves to the even neighbour.
#pragma once

#include <algorithm>
#include <cmath>

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest positive float, not a usable tolerance: adding it to 1 leaves 1.
inline constexpr float Epsilon = 1.401298e-45f;
inline constexpr float Infinity = INFINITY;

// NaN fails both comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Abs(float v) {
    return std::fabs(v);
}
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float InverseLerp(float a, float b, float v) {
    // Equal ends would divide by zero. Descending ranges work: (10, 0, 4) gives 0.6.
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}
inline float MoveTowards(float current, float target, float maxDelta) {
    // Landing on the target within one step prevents overshoot; a negative maxDelta moves away
    // from it.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
// Floor modulo: Repeat(-5, 100) is 95.
inline float Repeat(float t, float length) {
    // Rounding can push a tiny negative t up to length itself, so the upper bound is inclusive.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float PingPong(float t, float length) {
    // Folds a period of two lengths: t 130 with length 100 gives 100 - |130 - 100| = 70.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    // From 10 to 350 the difference 340 becomes -20.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
inline float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    // The result is not wrapped: from 350 towards 10 by 15 gives 365.
    return MoveTowards(current, current + DeltaAngle(current, target), maxDelta);
}
// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline float Round(float v) {
    return std::nearbyint(v);
}
inline double Round(double v) {
    return std::nearbyint(v);
}
inline int RoundToInt(float v) {
    return static_cast<int>(std::nearbyint(v));
}
inline int FloorToInt(float v) {
    return static_cast<int>(std::floor(v));
}
inline int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}
inline bool Approximately(float a, float b) {
    // The tolerance scales with the larger magnitude; the Epsilon floor lets two zeros pass the
    // strict comparison.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
inline float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // Flattens the slope at both ends: t 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

}  // namespace engine::Mathf
