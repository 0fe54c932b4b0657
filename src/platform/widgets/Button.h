#pragma once

#include "platform/widgets/Selectable.h"
#include "platform/widgets/UiEvent.h"

namespace engine {

// A push button. onClick fires when a pointer goes down and comes up on it; onPointerDown and
// onPointerUp fire per pointer; whileHeld fires once a frame while any pointer holds it (an
// on-screen pedal or steering key). Nothing fires while it is not interactable.
class Button : public Selectable, public IPointerClickHandler, public IPointerHeldHandler {
    ENGINE_COMPONENT(Button)
  public:
    UiEvent<> onClick;
    UiEvent<> onPointerDown;
    UiEvent<> onPointerUp;
    UiEvent<> whileHeld;

    void Reflect(Reflector& r) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnPointerHeld(const PointerEventData& e) override;
    // As if clicked (keyboard shortcuts, tests).
    void Press();
};

}  // namespace engine
