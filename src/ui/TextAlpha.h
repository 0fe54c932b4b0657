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
    // A blink is only ever seen.
    unsigned PresentationHooks() const override { return kUpdateHook; }
    float fadeSpeed = 2;
    engine::Ref<engine::Text> text;  // the label on this object unless set

    void Start() override;
    void Update() override;
    void Reflect(engine::Reflector& r) override;
};

// A drop shadow for a label whose text changes: copies the source label's text every frame (its
// own colour stays, its alpha follows the source's), so big texts over the track stay readable.
class LabelShadow : public engine::Component {
    ENGINE_COMPONENT(LabelShadow)
  public:
    // A shadow is only ever seen.
    unsigned PresentationHooks() const override { return kLateUpdateHook; }
    engine::Ref<engine::Text> source;
    float opacity = 0.6f;

    void LateUpdate() override;
    void Reflect(engine::Reflector& r) override;
};
