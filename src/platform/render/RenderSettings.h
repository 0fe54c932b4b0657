// Scene-wide look: ambient light, fog and the sky material. A scene load resets it to the defaults
// unless the scene sets its own.
#pragma once

#include <memory>

#include "platform/math/Color.h"
#include "platform/render/Material.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings {
  public:
    static Color ambientLight;
    static bool fog;
    static FogMode fogMode;
    static Color fogColor;
    static float fogDensity;
    static float fogStartDistance;
    static float fogEndDistance;
    // The sky drawn by cameras that clear to the sky and have no Skybox of their own; when null
    // a default gradient sky is used.
    static std::shared_ptr<Material> skybox;

    static void Reset();
    // The default gradient sky material (shared).
    static std::shared_ptr<Material> DefaultSky();
};

}  // namespace engine
