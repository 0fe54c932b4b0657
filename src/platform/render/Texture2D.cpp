/*
 * Keeps a texture's pixels in one row-major array whose length stays width times height, with
 * sizes below one raised to one. Replacing the whole array bumps the version at once, whereas
 * SetPixel leaves it alone until Apply(), so many single writes can share one bump.
 */
#include "platform/render/Texture2D.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace engine {

Texture2D::Texture2D(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixels_.assign(static_cast<size_t>(width_) * height_, Color32(255, 255, 255, 255));
}

void Texture2D::SetPixels(std::vector<Color32> pixels) {
    // A wrong length leaves both the old pixels and the version untouched.
    if (pixels.size() != pixels_.size()) {
        Log::Error("Texture2D '" + name + "': SetPixels needs " + std::to_string(pixels_.size()) +
                   " pixels, got " + std::to_string(pixels.size()));
        return;
    }
    pixels_ = std::move(pixels);
    ++version_;
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = c;
}

Color32 Texture2D::GetPixel(int x, int y) const {
    // Reads outside clamp to the nearest edge, so x = 9 on a width of 4 reads column 3, whereas
    // SetPixel ignores such coordinates.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

std::shared_ptr<Texture2D> Texture2D::white() {
    // Every caller shares this one object, so a change to it shows wherever it is used.
    static std::shared_ptr<Texture2D> t = [] {
        auto w = std::make_shared<Texture2D>(1, 1);
        w->name = "white";
        return w;
    }();
    return t;
}

std::shared_ptr<Texture2D> Texture2D::Solid(Color32 c, int size) {
    auto t = std::make_shared<Texture2D>(size, size);
    t->SetPixels(std::vector<Color32>(static_cast<size_t>(size) * size, c));
    return t;
}

}  // namespace engine
