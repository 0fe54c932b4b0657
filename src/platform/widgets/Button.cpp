/*
 * Turns the pointer calls sent to a button into its four events, with the state inherited from
 * Selectable deciding which of them may fire.
 */
#include "platform/widgets/Button.h"

#include "platform/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Button)

void Button::Reflect(Reflector& r) {
    Selectable::Reflect(r);
    Field(r, "onClick", onClick);
    Field(r, "onPointerDown", onPointerDown);
    Field(r, "onPointerUp", onPointerUp);
    Field(r, "whileHeld", whileHeld);
}

void Button::OnPointerDown(const PointerEventData& e) {
    bool counted = IsInteractable();
    Selectable::OnPointerDown(e);
    if (counted) onPointerDown.Invoke();
}

void Button::OnPointerUp(const PointerEventData& e) {
    // Read before the base class handles the release, since afterwards the pressed state may be
    // gone and the event would be lost.
    bool held = isPressed();
    Selectable::OnPointerUp(e);
    if (held) onPointerUp.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

void Button::OnPointerHeld(const PointerEventData&) {
    if (IsInteractable() && isPressed()) whileHeld.Invoke();
}

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
