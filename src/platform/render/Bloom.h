// Glow around bright parts of the picture, on the camera it sits on; on while enabled.
#pragma once

#include "platform/core/Component.h"

namespace engine {

class Bloom : public Component {
    ENGINE_COMPONENT(Bloom)
  public:
    float intensity = 0.5f;  // how much of the blurred bright pass is added
    float threshold = 0.7f;  // brightness (0..1) where glow starts
    int blurIterations = 2;  // more is wider and slower

    void Reflect(Reflector& r) override {
        Field(r, "intensity", intensity);
        Field(r, "threshold", threshold);
        Field(r, "blurIterations", blurIterations);
    }
};

}  // namespace engine
