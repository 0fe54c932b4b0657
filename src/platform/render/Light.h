// The directional sun: its direction is the object's forward (the way the light travels). Shadows
// are drawn only at the quality levels that allow them.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
    ENGINE_COMPONENT(Light)
  public:
    LightType type = LightType::Directional;
    Color color{1.0f, 0.956f, 0.84f, 1.0f};
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.8f;  // 0 no darkening .. 1 full
    float range = 10.0f;          // point and spot lights (not drawn per pixel)

    void Reflect(Reflector& r) override;

    // The first enabled directional light of an active object: the sun the renderer and the sun
    // shafts use.
    static Light* sun();
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::LightType, "Directional", "Point", "Spot")
ENGINE_ENUM_NAMES(engine::LightShadows, "None", "Hard", "Soft")
