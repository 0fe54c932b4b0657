#pragma once

#include <string>
#include <vector>

#include "platform/widgets/Selectable.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiEvent.h"

namespace engine {

// A choice from a list. A click opens the list over everything else (a row per option under the
// control); a click on a row chooses it, a click anywhere else closes the list. `value` is the
// index of the chosen option, always a valid index (0 when there are no options).
class Dropdown : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(Dropdown)
  public:
    struct OptionData {
        std::string text;
        void Reflect(Reflector& r) { Field(r, "text", text); }
    };

    std::vector<OptionData> options;
    Ref<Text> captionText;  // shows the chosen option
    UiEvent<int> onValueChanged;
    float itemHeight = 30;  // canvas units per row of the open list
    int itemFontSize = 16;
    Color listColor{0.12f, 0.12f, 0.14f, 0.96f};
    Color itemTextColor = Color::white();

    int value() const { return value_; }
    // Clamped to the options; fires onValueChanged when the index changes.
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    // Writes the chosen option's text into the caption.
    void RefreshShownValue();

    void Show();
    void Hide();
    bool isExpanded() const { return static_cast<bool>(list_); }
    // The open list's row for an option (null when closed); a row carries a Button.
    GameObject* ItemObject(int index) const;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Reflect(Reflector& r) override;
    void OnPointerClick(const PointerEventData& e) override;

  private:
    int Clamped(int v) const;
    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

}  // namespace engine
