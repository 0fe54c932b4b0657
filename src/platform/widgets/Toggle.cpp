/*
 * Keeps an on/off state and enables the linked graphic to match it, after loading and on each
 * change.
 */
#include "platform/widgets/Toggle.h"

#include "platform/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Toggle)

void Toggle::Awake() {
    Selectable::Awake();
    ShowGraphic();
}

void Toggle::Reflect(Reflector& r) {
    Selectable::Reflect(r);
    Field(r, "graphic", graphic);
    Field(r, "isOn", isOn_);
    Field(r, "onValueChanged", onValueChanged);
    ShowGraphic();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    // State and graphic are settled before the event fires, so a listener that reads isOn() gets
    // the new value.
    isOn_ = on;
    ShowGraphic();
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

}  // namespace engine
