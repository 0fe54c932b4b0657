#pragma once

#include "platform/core/Core.h"
#include "platform/math/Color.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/PointerEvents.h"

namespace engine {

// The base of every control: the interactable flag, the pressed state (any number of pointers
// may hold it at once) and the colour tint of its target graphic (the graphic on the same object
// unless set). A control that is not interactable still catches pointers, so a disabled button
// does not let a tap through to what lies below it, but it reacts to nothing.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
  public:
    Selectable() = default;
    Selectable(const Selectable& o);

    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void Awake() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    // Held down by at least one pointer.
    bool isPressed() const { return pressCount_ > 0; }
    int pressCount() const { return pressCount_; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

    // The tint for the current state, applied to the target graphic (the widget pass calls it).
    void ApplyTint();

  private:
    int pressCount_ = 0;
};

}  // namespace engine
