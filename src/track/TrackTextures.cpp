/*
 * Paints the track's surface textures pixel by pixel and hands out shared pointers to them. Noisy
 * mixes per-pixel grain with broad blotches for natural ground, Bands makes stripes, and StartLine
 * fills its own small checkerboard. Each public function keeps its texture in a function-local
 * static, so the first call does the painting and later calls return the same object. A change
 * made through one returned pointer is therefore seen by every user of that texture.
 */
#include "track/TrackTextures.h"

#include <cmath>

#include "platform/math/Random.h"

namespace game::TrackTextures {

using engine::Color32;
using engine::Texture2D;

namespace {

// The clamp must come before the cast, because converting a float outside the range of uint8_t is
// undefined.
uint8_t Clamp8(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// Fine grain from a hash (no shared random state, so textures never change a seeded run).
float Grain(int x, int y, int seed) {
    // The arithmetic is unsigned so that overflow wraps in a defined way and the same pixel and
    // seed give the same grain.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits are scaled to 0 to 1, both ends included.
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

std::shared_ptr<Texture2D> Noisy(int size, Color32 base, float grain, float blotch, int seed) {
    auto t = std::make_shared<Texture2D>(size, size);
    std::vector<Color32> px(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Tileable blotches: noise sampled on a torus.
            float u = static_cast<float>(x) / size * 6.2831853f,
                  v = static_cast<float>(y) / size * 6.2831853f;
            // Only sines and cosines of the angles enter the noise, so the pattern closes at the
            // texture's edges; the seed shifts it to another region.
            float b = engine::PerlinNoise(3 + std::cos(u) * 1.3f + seed,
                                          3 + std::sin(v) * 1.3f + std::sin(u) * 0.7f);
            // One factor for all three channels keeps the hue. With grain 0.35, a Grain of 1 and b
            // = 0.5, k is 1.175 and a red of 78 becomes 91.
            float k = 1 + (Grain(x, y, seed) - 0.5f) * grain + (b - 0.5f) * blotch;
            px[static_cast<size_t>(y) * size + x] =
                Color32(Clamp8(base.r * k), Clamp8(base.g * k), Clamp8(base.b * k), 255);
        }
    t->SetPixels(std::move(px));
    t->name = "track/" + std::to_string(seed);
    return t;
}

std::shared_ptr<Texture2D> Bands(int w, int h, Color32 a, Color32 b, int bands, bool alongY) {
    auto t = std::make_shared<Texture2D>(w, h);
    std::vector<Color32> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Integer division cuts the side into equal bands: with 64 rows and 4 bands, rows 0 to
            // 15 are band 0 and row 16 starts band 1. An even band count lets the texture repeat
            // without two bands of one colour meeting.
            int band = ((alongY ? y : x) * bands) / (alongY ? h : w);
            Color32 c = band % 2 ? b : a;
            float k = 0.94f + Grain(x, y, 9) * 0.1f;
            px[static_cast<size_t>(y) * w + x] =
                Color32(Clamp8(c.r * k), Clamp8(c.g * k), Clamp8(c.b * k), 255);
        }
    t->SetPixels(std::move(px));
    return t;
}

// Renames the texture in place and returns the same pointer, replacing the seed-based name that
// Noisy gave.
std::shared_ptr<Texture2D> Named(std::shared_ptr<Texture2D> t, const char* name) {
    t->name = name;
    return t;
}

}  // namespace

// C++ initialises a local static once even if several threads make the first call together.
std::shared_ptr<Texture2D> Asphalt() {
    static auto t = Named(Noisy(128, Color32(78, 80, 84, 255), 0.35f, 0.25f, 1), "Asphalt");
    return t;
}
std::shared_ptr<Texture2D> Grass() {
    static auto t = Named(Noisy(128, Color32(74, 122, 52, 255), 0.3f, 0.45f, 2), "Grass");
    return t;
}
std::shared_ptr<Texture2D> Gravel() {
    static auto t = Named(Noisy(128, Color32(176, 162, 134, 255), 0.6f, 0.2f, 3), "Gravel");
    return t;
}
std::shared_ptr<Texture2D> Dirt() {
    static auto t = Named(Noisy(128, Color32(120, 96, 68, 255), 0.4f, 0.35f, 4), "Dirt");
    return t;
}
std::shared_ptr<Texture2D> Kerb() {
    static auto t =
        Named(Bands(8, 64, Color32(214, 40, 36, 255), Color32(238, 238, 232, 255), 4, true), "Kerb");
    return t;
}
std::shared_ptr<Texture2D> Barrier() {
    static auto t =
        Named(Bands(64, 16, Color32(30, 80, 180, 255), Color32(235, 235, 235, 255), 8, false), "Barrier");
    return t;
}
std::shared_ptr<Texture2D> StartLine() {
    static auto t = [] {
        auto a = std::make_shared<Texture2D>(16, 4);
        // The 64 pixels are 16 by 4, and the row stride of 16 below must match the texture's
        // width.
        std::vector<Color32> px(64);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 16; ++x)
                px[y * 16 + x] = ((x + y) % 2) ? Color32(20, 20, 20, 255) : Color32(240, 240, 240, 255);
        a->SetPixels(std::move(px));
        return Named(a, "StartLine");
    }();
    return t;
}

}  // namespace game::TrackTextures
