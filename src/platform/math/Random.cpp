/*
 * Draws random numbers from one 128-bit state shared by all callers, and computes a noise function
 * that leaves that state alone. InitState fills the state, Next advances it one step, and the
 * public draws shape its 64-bit output. As they share one sequence, adding or reordering a draw
 * shifts what later draws return for the same seed. PerlinNoise depends only on its arguments and
 * a fixed table, so reseeding does not change it.
 */
#include "platform/math/Random.h"

#include <cmath>

namespace engine {

namespace {
uint64_t g_state[2] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull};

// Advances x through the reference, so two calls in a row give different words. InitState needs
// this: a state of two zero words would make Next return zero forever.
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::InitState(uint64_t seed) {
    g_state[0] = SplitMix(seed);
    g_state[1] = SplitMix(seed);
}

uint64_t Random::Next() {
    // xorshift128+
    uint64_t s1 = g_state[0];
    const uint64_t s0 = g_state[1];
    g_state[0] = s0;
    s1 ^= s1 << 23;
    g_state[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return g_state[1] + s0;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widening first keeps the subtraction from overflowing when the range spans most of int. For
    // min -2 and max 3 the span is 5, the remainder 0..4 and the result -2..2. An empty range
    // returns earlier and uses up no draw.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Next() % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(Next() >> 40) / 16777215.0f;
}

// Integer arguments select the other overload: Range(0, 1) is always 0, while Range(0.0f, 1.0f)
// covers the interval.
float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

// Points of the cube outside the sphere are thrown away, which keeps the density even. About 52%
// of tries succeed, so the number of draws used varies.
Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}

namespace {
const int kPerm[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask wraps any index, negative ones included, so the noise repeats every 256 cells along
// each axis.
int P(int i) {
    return kPerm[i & 255];
}
// Slope and curvature are zero at t = 0 and t = 1, so neighbouring cells join without a visible
// crease.
float Fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}
// The low three bits of h pick one of eight gradient directions; the result is its dot product
// with the offset from the corner.
float Grad(int h, float x, float y) {
    switch (h & 7) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x;
        case 5:
            return -x;
        case 6:
            return y;
        default:
            return -y;
    }
}
}  // namespace

float PerlinNoise(float x, float y) {
    // floor, unlike a plain cast, rounds down below zero: -0.25 lies in cell -1 at offset 0.75.
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    float xf = x - std::floor(x), yf = y - std::floor(y);
    float u = Fade(xf), v = Fade(yf);
    // The first letter is the corner's x side and the second its y side, with b the higher one.
    int aa = P(P(xi) + yi), ab = P(P(xi) + yi + 1), ba = P(P(xi + 1) + yi), bb = P(P(xi + 1) + yi + 1);
    float x1 = Grad(aa, xf, yf) + (Grad(ba, xf - 1, yf) - Grad(aa, xf, yf)) * u;
    float x2 = Grad(ab, xf, yf - 1) + (Grad(bb, xf - 1, yf - 1) - Grad(ab, xf, yf - 1)) * u;
    float n = x1 + (x2 - x1) * v;  // about -1..1
    // At whole-number coordinates the offset and both weights are 0, so the result is exactly 0.5;
    // sample at fractional positions to get variation.
    return Mathf::Clamp01(0.5f + 0.5f * n);
}

}  // namespace engine
