#include "platform/widgets/Selectable.h"

#include <algorithm>

namespace engine {

Selectable::Selectable(const Selectable& o)
    : Component(o),
      interactable(o.interactable),
      targetGraphic(o.targetGraphic),
      normalColor(o.normalColor),
      pressedColor(o.pressedColor),
      disabledColor(o.disabledColor) {}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    ApplyTint();
}

// A control hidden while held keeps its count until the event system hands it the release of
// each pointer (in the same frame), so its pointer-up listeners still hear about it.
void Selectable::OnDisable() {}

void Selectable::Reflect(Reflector& r) {
    Field(r, "interactable", interactable);
    Field(r, "targetGraphic", targetGraphic);
    Field(r, "normalColor", normalColor);
    Field(r, "pressedColor", pressedColor);
    Field(r, "disabledColor", disabledColor);
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (IsInteractable()) ++pressCount_;
}

void Selectable::OnPointerUp(const PointerEventData&) {
    pressCount_ = std::max(0, pressCount_ - 1);
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    g->tint = !interactable ? disabledColor : isPressed() ? pressedColor : normalColor;
}

}  // namespace engine
