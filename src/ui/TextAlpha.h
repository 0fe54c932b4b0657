// Makes a text label blink: its alpha follows a triangle wave on unscaled time, so warnings keep
// blinking while the race is paused. A label with no text keeps its colour.
#pragma once

#include "platform/core/Core.h"

namespace engine {
class Text;
}

class TextAlpha : public engine::Component {
    ENGINE_COMPONENT(TextAlpha)
public:
    float fadeSpeed = 2;
    engine::Ref<engine::Text> text;  // the label on this object unless set

    void Start() override;
    void Update() override;
    void Reflect(engine::Reflector& r) override;
};
