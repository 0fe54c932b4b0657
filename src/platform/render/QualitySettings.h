// Three quality levels. Each sets whether the sun casts shadows and at what map size, how many
// lights are lit per pixel (0 = the sun is lit per vertex) and the resolution divisor of screen
// effects.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct QualityLevel {
    std::string name;
    bool shadows;
    int shadowResolution;  // pixels per side of the sun's shadow map
    float shadowDistance;  // metres from the camera that shadows cover
    int pixelLightCount;
    int effectDivisor;  // screen effects work at the screen size divided by this
};

class QualitySettings {
  public:
    static const std::vector<std::string>& names();
    static int GetQualityLevel();
    // Out-of-range indices are clamped. The flag mirrors the usual engine call; every change here
    // is cheap enough to apply at once, so it only decides nothing else.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    static const QualityLevel& current();

    // Per-pixel light count of the current level; changed temporarily around reflection renders.
    static int pixelLightCount();
    static void SetPixelLightCount(int count);
};

}  // namespace engine
