#pragma once

#include "platform/widgets/Selectable.h"
#include "platform/widgets/UiEvent.h"

namespace engine {

// An on/off switch; a click flips it. `graphic` (a check mark) shows exactly while it is on.
class Toggle : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(Toggle)
  public:
    Ref<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Fires onValueChanged only when the state changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void Awake() override;
    void Reflect(Reflector& r) override;
    void OnPointerClick(const PointerEventData& e) override;

  private:
    void ShowGraphic();
    bool isOn_ = true;
};

}  // namespace engine
