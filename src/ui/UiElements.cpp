/*
 * Moves values between the HUD's records and the widgets on their interface objects. Pull reads
 * the widget's look into a record and Apply writes the record back, so a pull has to come before
 * the first apply if the layout's colours are to survive. A record without an element, or an
 * element without the matching widget, is skipped.
 */
#include "ui/UiElements.h"

#include "platform/core/GameObject.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"
#include "ui/TextAlpha.h"

void ApplyLabel(const UiLabel& label) {
    engine::GameObject* go = label.element.get();
    if (!go) return;
    if (auto* t = go->GetComponent<engine::Text>()) {
        if (t->text != label.text) t->text = label.text;
        // A blinking label owns its alpha; the record gives only the colour.
        auto* blink = go->GetComponent<TextAlpha>();
        // Saved before the record's colour overwrites it. The blink leaves an empty label alone,
        // so there the record's own alpha stands.
        float alpha = t->color.a;
        t->color = label.color;
        if (blink && blink->enabled() && !label.text.empty()) t->color.a = alpha;
    }
}

void ApplyImage(const UiImage& image) {
    engine::GameObject* go = image.element.get();
    if (!go) return;
    if (auto* img = go->GetComponent<engine::Image>()) {
        img->color = image.color;
        img->SetFillAmount(image.fillAmount);
        if (img->enabled() != image.enabled) img->SetEnabled(image.enabled);
    }
}

void PullLabel(UiLabel& label) {
    engine::GameObject* go = label.element.get();
    if (!go) return;
    if (auto* t = go->GetComponent<engine::Text>()) {
        label.color = t->color;
        // Text already in the record wins over the layout's, while the colour above is always
        // taken.
        if (label.text.empty()) label.text = t->text;
    }
}

void PullImage(UiImage& image) {
    engine::GameObject* go = image.element.get();
    if (!go) return;
    if (auto* img = go->GetComponent<engine::Image>()) {
        image.color = img->color;
        image.fillAmount = img->fillAmount();
        image.enabled = img->enabled();
    }
}

// Null when the row has no container and its position label has no element or no parent, so
// callers must test the result.
engine::GameObject* RowContainer(const RacerInfoUI& row) {
    if (row.container) return row.container.get();
    if (engine::GameObject* pos = row.position.element.get())
        if (engine::Transform* parent = pos->transform()->parent()) return parent->gameObject();
    return nullptr;
}
