#include "platform/render/Screenshot.h"

#include <algorithm>

#include "platform/core/Log.h"

// The PNG writer's implementation lives here and nowhere else in the game.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

Color32 FrameImage::At(int x, int y) const {
    if (pixels.empty()) return {};
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return pixels[static_cast<size_t>(y) * width + x];
}

bool WritePng(const std::string& path, const FrameImage& image) {
    if (image.empty() || image.width <= 0 || image.height <= 0) {
        Log::Error("Screenshot: no picture to write to '" + path + "'");
        return false;
    }
    // Opaque RGB: a camera's clear colour may carry alpha 0, which would make a see-through file.
    std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * image.height * 3);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        rgb[i * 3] = image.pixels[i].r;
        rgb[i * 3 + 1] = image.pixels[i].g;
        rgb[i * 3 + 2] = image.pixels[i].b;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 3, rgb.data(), image.width * 3)) {
        Log::Error("Screenshot: cannot write '" + path + "'");
        return false;
    }
    Log::Info("Screenshot: wrote " + path + " (" + std::to_string(image.width) + "x" +
              std::to_string(image.height) + ")");
    return true;
}

}  // namespace engine
