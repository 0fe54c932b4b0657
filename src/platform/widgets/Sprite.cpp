#include "platform/widgets/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <unordered_map>

namespace engine {
namespace {

// White pixels whose alpha is the coverage of the shape; `distance` is the signed distance from a
// pixel centre to the shape's edge (negative inside), one pixel of soft edge.
std::shared_ptr<Texture2D> Draw(const std::string& name, int w, int h,
                                const std::function<float(float, float)>& distance) {
    auto tex = std::make_shared<Texture2D>(w, h);
    std::vector<Color32> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float d = distance(x + 0.5f, y + 0.5f);
            float a = Mathf::Clamp01(0.5f - d);
            px[static_cast<size_t>(y) * w + x] = {255, 255, 255,
                                                  static_cast<uint8_t>(std::lround(a * 255.0f))};
        }
    tex->SetPixels(std::move(px));
    tex->wrapMode = TextureWrapMode::Clamp;
    tex->mipmaps = false;
    tex->name = name;
    return tex;
}

// The cache's name for a shape and its parameters, exact to the bit.
std::string Key(const char* shape, std::initializer_list<float> params) {
    std::string key = shape;
    char buf[32];
    for (float p : params) {
        std::snprintf(buf, sizeof buf, "@%a", static_cast<double>(p));
        key += buf;
    }
    return key;
}

// A shape is drawn once while anything still uses it: the plates and dials of a HUD share their
// textures (`key` names the shape with every parameter that changes its pixels), and each call gets
// a sprite of its own.
std::shared_ptr<Sprite> Shape(const std::string& name, const std::string& key, int w, int h,
                              const std::function<float(float, float)>& distance) {
    static std::unordered_map<std::string, std::weak_ptr<Texture2D>> drawn;
    std::weak_ptr<Texture2D>& slot = drawn[key];
    std::shared_ptr<Texture2D> tex = slot.lock();
    if (!tex) {
        tex = Draw(name, w, h, distance);
        slot = tex;
    }
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->texture = std::move(tex);
    return s;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::White() {
    return Shape("ui/white", Key("white", {}), 4, 4, [](float, float) { return -1.0f; });
}

std::shared_ptr<Sprite> Sprite::Circle(int size) {
    float r = size * 0.5f;
    return Shape("ui/circle", Key("circle", {float(size)}), size, size,
                 [r](float x, float y) { return std::hypot(x - r, y - r) - (r - 0.5f); });
}

std::shared_ptr<Sprite> Sprite::Ring(float thickness, int size) {
    float r = size * 0.5f - 0.5f;
    float inner = r * (1.0f - Mathf::Clamp(thickness, 0.01f, 1.0f));
    float c = size * 0.5f;
    std::string name = thickness == 0.25f  ? "ui/ring"
                       : thickness == 0.1f ? "ui/ring-thin"
                                           : "ui/ring@" + std::to_string(thickness);
    return Shape(name, Key("ring", {thickness, float(size)}), size, size, [=](float x, float y) {
        float d = std::hypot(x - c, y - c);
        return std::max(d - r, inner - d);
    });
}

std::shared_ptr<Sprite> Sprite::RoundedRect(int radius, int size) {
    float rad = static_cast<float>(std::clamp(radius, 1, size / 2));
    float half = size * 0.5f;
    auto s =
        Shape("ui/rounded", Key("rounded", {float(radius), float(size)}), size, size, [=](float x, float y) {
            // Distance to a rounded box: the box shrunk by the radius, then grown by it again.
            float qx = std::fabs(x - half) - (half - rad), qy = std::fabs(y - half) - (half - rad);
            float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            return outside + std::min(std::max(qx, qy), 0.0f) - rad + 0.5f;
        });
    s->border = {rad, rad, rad, rad};
    return s;
}

std::shared_ptr<Sprite> Sprite::Make(const std::string& name) {
    if (name == "ui/white") return White();
    if (name == "ui/circle") return Circle();
    if (name == "ui/ring") return Ring(0.25f);
    if (name == "ui/ring-thin") return Ring(0.1f);
    if (name == "ui/rounded") return RoundedRect();
    return nullptr;
}

}  // namespace engine

namespace engine {
namespace {

// Scene files name the shapes ("sprite": "ui/circle").
const bool registered = [] {
    AssetDatabase::RegisterLoader<Sprite>([](const std::string& name) { return Sprite::Make(name); });
    return true;
}();

}  // namespace
}  // namespace engine
