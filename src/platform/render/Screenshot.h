// Pictures read back from the renderer: the last frame for `--screenshot`, and for tests that
// look at pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Color.h"

namespace engine {

struct FrameImage {
    int width = 0, height = 0;
    std::vector<Color32> pixels;  // top row first

    bool empty() const { return pixels.empty(); }
    // (0, 0) is the top-left pixel; coordinates outside the picture are clamped.
    Color32 At(int x, int y) const;
};

// Writes an 8-bit RGB PNG; false (logged) when the picture is empty or the file cannot be written.
bool WritePng(const std::string& path, const FrameImage& image);

// engine::SaveScreenshot (platform/core/Startup.h) writes the last frame through the running
// RenderService; headless runs have none and it says so.

}  // namespace engine
