// What one frame cost the renderer: draw calls and triangles, in all and split by the pass that
// drew them, so the cost of the shadow map or a reflection shows beside the main view's.
#pragma once

#include <array>

namespace engine {

enum class RenderPass {
    Main,        // cameras drawing into the frame (the chase view, a split screen's halves)
    Shadow,      // the sun's shadow map, once per camera that needs one
    Reflection,  // cameras drawn from inside another camera's render (planar mirrors)
    Texture,     // other cameras drawing into a render texture (a minimap, a garage preview)
    Screen,      // screen effects' full-screen passes and the 2-D layers
};
inline constexpr int kRenderPassCount = 5;

// The pass's name as the frame reports print it.
inline const char* RenderPassName(RenderPass p) {
    static const char* names[kRenderPassCount] = {"main view", "shadow map", "reflections", "render textures",
                                                  "effects and 2-D"};
    return names[static_cast<int>(p)];
}

struct PassStats {
    int drawCalls = 0;
    int triangles = 0;
};

struct FrameStats {
    int drawCalls = 0;  // every pass's
    int triangles = 0;  // every pass's, the shadow map's included
    int cameras = 0;    // camera renders, reflections and render textures included
    std::array<PassStats, kRenderPassCount> passes{};
    // Main-thread CPU ms: drawing the frame (our calls and the GL driver's work behind them, up to
    // the buffer swap), and of that our own walk over the scene (gathering, culling, sorting).
    double drawCpuMs = 0;
    double gatherCpuMs = 0;
    // ... and building and drawing the 2-D layers over the picture.
    double uiCpuMs = 0;

    const PassStats& pass(RenderPass p) const { return passes[static_cast<int>(p)]; }
    void Count(RenderPass p, int triangleCount) {
        ++drawCalls;
        triangles += triangleCount;
        PassStats& s = passes[static_cast<int>(p)];
        ++s.drawCalls;
        s.triangles += triangleCount;
    }
};

}  // namespace engine
