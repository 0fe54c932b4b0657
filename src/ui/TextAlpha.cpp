/*
 * Animates the look of text labels each frame: one component makes a label's alpha rise and fall,
 * the other keeps a shadow label in step with its source.
 */
#include "ui/TextAlpha.h"

#include "platform/core/GameObject.h"
#include "platform/widgets/Text.h"

ENGINE_REGISTER_COMPONENT(TextAlpha)

void TextAlpha::Start() {
    if (!text) text = GetComponent<engine::Text>();
}

void TextAlpha::Update() {
    engine::Text* label = text.get();
    if (!label || !label->enabled() || label->text.empty()) return;
    // At fadeSpeed 2 the alpha takes half a second from 0 to 1 and another half back.
    label->color.a = engine::Mathf::PingPong(engine::Time::unscaledTime() * fadeSpeed, 1);
}

void TextAlpha::Reflect(engine::Reflector& r) {
    engine::Field(r, "fadeSpeed", fadeSpeed);
    engine::Field(r, "text", text);
}

ENGINE_REGISTER_COMPONENT(LabelShadow)

void LabelShadow::LateUpdate() {
    engine::Text* own = GetComponent<engine::Text>();
    engine::Text* from = source.get();
    if (!own || !from) return;
    if (own->text != from->text) own->text = from->text;
    // Runs in LateUpdate, after the blink has set this frame's alpha: 0.5 at opacity 0.6 gives
    // 0.3.
    own->color.a = from->color.a * opacity;
}

void LabelShadow::Reflect(engine::Reflector& r) {
    engine::Field(r, "source", source);
    engine::Field(r, "opacity", opacity);
}
