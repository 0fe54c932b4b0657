// Light shafts streaming from the sun past what stands in front of it, on the camera it sits on;
// on while enabled. The sun is the scene's directional light unless sunTransform is set (then the
// shafts come from that object's position).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/math/Color.h"

namespace engine {

class SunShafts : public Component {
    ENGINE_COMPONENT(SunShafts)
  public:
    Ref<Transform> sunTransform;
    Color sunColor{1.0f, 0.92f, 0.75f, 1.0f};
    float intensity = 0.9f;
    float maxRadius = 0.6f;    // fraction of the screen height around the sun that feeds shafts
    float blurLength = 0.85f;  // how far towards the sun each pixel gathers light, 0..1

    void Reflect(Reflector& r) override {
        Field(r, "sunTransform", sunTransform);
        Field(r, "sunColor", sunColor);
        Field(r, "intensity", intensity);
        Field(r, "maxRadius", maxRadius);
        Field(r, "blurLength", blurLength);
    }
};

}  // namespace engine
