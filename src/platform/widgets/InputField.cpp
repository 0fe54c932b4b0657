/*
 * Edits a line of text at its end, in sessions: a click or a call focuses the field, ProcessTyping
 * feeds it, and return, deselection or disabling ends the edit through DeactivateInputField. The
 * text is stored as UTF-8 but cut and edited as decoded code points. Show runs after a change of
 * text or focus and before listeners are told, so they find the label up to date.
 */
#include "platform/widgets/InputField.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/input/Input.h"
#include "platform/render/Utf8.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(InputField)

namespace {

// Writes one code point as one to four UTF-8 bytes, six bits in each byte after the first. U+015F
// takes the two-byte branch and becomes C5 9F.
void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Encode(const std::vector<char32_t>& cps) {
    std::string out;
    for (char32_t c : cps) Append(out, c);
    return out;
}

}  // namespace

size_t InputField::Length(const std::string& utf8) {
    return Utf8::Decode(utf8).size();
}

std::string InputField::Truncate(const std::string& utf8, size_t limit) {
    auto cps = Utf8::Decode(utf8);
    // A text within the limit is encoded again too, so both paths return what the decoder
    // accepted.
    if (cps.size() <= limit) return Encode(cps);
    cps.resize(limit);
    return Encode(cps);
}

void InputField::Awake() {
    Selectable::Awake();
    if (characterLimit > 0) text_ = Truncate(text_, static_cast<size_t>(characterLimit));
    Show();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Disabling a focused field counts as the end of its edit: onEndEdit fires and the keyboard
    // request is withdrawn.
    DeactivateInputField();
}

void InputField::Reflect(Reflector& r) {
    Selectable::Reflect(r);
    Field(r, "text", text_);
    Field(r, "characterLimit", characterLimit);
    Field(r, "textComponent", textComponent);
    Field(r, "placeholder", placeholder);
    Field(r, "onValueChanged", onValueChanged);
    Field(r, "onEndEdit", onEndEdit);
    // The cut waits until both fields are read, since the text comes before its limit. No event
    // fires for it.
    if (characterLimit > 0) text_ = Truncate(text_, static_cast<size_t>(characterLimit));
    Show();
}

void InputField::SetTextWithoutNotify(const std::string& t) {
    // Decoding also replaces broken UTF-8, so the label never gets bytes it cannot draw.
    text_ = characterLimit > 0 ? Truncate(t, static_cast<size_t>(characterLimit)) : Encode(Utf8::Decode(t));
    Show();
}

void InputField::SetText(const std::string& t) {
    std::string before = text_;
    SetTextWithoutNotify(t);
    // The comparison uses the text after cutting: with limit 3, setting "abcd" over "abc" changes
    // nothing and stays silent.
    if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField(bool fromTouch) {
    if (!IsInteractable()) return;
    focused_ = true;
    Show();
    keyboardRequested_ = fromTouch || Input::touchSupported();
    // Also on the desktop: typed letters arrive through the same text input.
    Input::SetOnScreenKeyboard(true);
}

void InputField::DeactivateInputField() {
    // Focus is cleared before onEndEdit is invoked, so a listener that disables the field or ends
    // the edit again stops here and the event does not repeat.
    if (!focused_) return;
    focused_ = false;
    Show();
    keyboardRequested_ = false;
    Input::SetOnScreenKeyboard(false);
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(const PointerEventData& e) {
    // A click on a field already in use leaves the running edit alone.
    if (!focused_) ActivateInputField(!e.fromMouse);
}

void InputField::OnDeselect() {
    DeactivateInputField();
}

void InputField::ProcessTyping(const std::string& typed) {
    if (!focused_ || typed.empty()) return;
    auto cps = Utf8::Decode(text_);
    bool changed = false, submit = false;
    for (char32_t c : Utf8::Decode(typed)) {
        if (c == U'\b') {
            if (!cps.empty()) {
                // Removes a whole code point, however many bytes it takes in UTF-8.
                cps.pop_back();
                changed = true;
            }
        } else if (c == U'\n' || c == U'\r') {
            submit = true;
            // Whatever follows a return in the same frame is dropped: "ab\ncd" adds "ab" and ends
            // the edit.
            break;
        } else if (c >= 0x20 && c != 0x7F && c != Utf8::Replacement) {
            // Only this letter is skipped, so a later backspace can still make room. With limit 3
            // and "abc", typing "d", backspace, "e" gives "abe".
            if (characterLimit > 0 && cps.size() >= static_cast<size_t>(characterLimit)) continue;
            cps.push_back(c);
            changed = true;
        }
    }
    if (changed) {
        text_ = Encode(cps);
        Show();
        // Fires once per call, however many letters arrived.
        onValueChanged.Invoke(text_);
    }
    // Comes last so that onValueChanged is heard before onEndEdit, and both carry the finished
    // text.
    if (submit) DeactivateInputField();
}

void InputField::Show() {
    // While typing, a bar after the last letter shows where the next one goes.
    if (Text* t = textComponent.get()) t->text = focused_ ? text_ + "|" : text_;
    // Depends on the stored text and not on the label, so the caret bar alone does not hide the
    // placeholder.
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

}  // namespace engine
