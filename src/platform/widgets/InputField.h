#pragma once

#include <string>

#include "platform/widgets/Selectable.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiEvent.h"

namespace engine {

// A line of text the player types. A click focuses it (on a touch screen it asks for the
// on-screen keyboard); typing goes in until return, a click elsewhere or deactivation ends the
// edit (onEndEdit). characterLimit counts letters, not bytes, so "ş" is one; 0 means no limit.
class InputField : public Selectable, public IPointerClickHandler, public IDeselectHandler {
    ENGINE_COMPONENT(InputField)
  public:
    int characterLimit = 0;
    Ref<Text> textComponent;   // shows the text (with a caret bar while focused)
    Ref<Graphic> placeholder;  // shown while the text is empty
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    // Cut to the limit; fires onValueChanged when the text changes.
    void SetText(const std::string& t);
    void SetTextWithoutNotify(const std::string& t);
    bool isFocused() const { return focused_; }
    // True once focusing asked for the on-screen keyboard (touch input).
    bool keyboardRequested() const { return keyboardRequested_; }

    void ActivateInputField(bool fromTouch = false);
    void DeactivateInputField();
    // Takes the frame's typed text (the widget pass calls it while focused).
    void ProcessTyping(const std::string& typed);

    void Awake() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnDeselect() override;

    // Letters of a UTF-8 string, and the string cut to at most `limit` letters.
    static size_t Length(const std::string& utf8);
    static std::string Truncate(const std::string& utf8, size_t limit);

  private:
    void Show();
    std::string text_;
    bool focused_ = false;
    bool keyboardRequested_ = false;
};

}  // namespace engine
