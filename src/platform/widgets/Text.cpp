/*
 * Draws a label as a single command in the canvas's draw list and measures its text with the same
 * font. Drawing scales the font to the widget's placement on screen, while measuring uses the
 * plain fontSize and so stays in canvas units.
 */
#include "platform/widgets/Text.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Transform.h"
#include "platform/widgets/Canvas.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Text)

namespace {

// Keeps only the horizontal part of the anchor: MiddleRight gives Right, and the left anchors
// reach Left through the default.
TextAlignment LineAlignment(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return TextAlignment::Center;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return TextAlignment::Right;
        default:
            return TextAlignment::Left;
    }
}

}  // namespace

Text::Text() {
    color = {0.196f, 0.196f, 0.196f, 1};
}

void Text::Reflect(Reflector& r) {
    Graphic::Reflect(r);
    Field(r, "text", text);
    Field(r, "fontSize", fontSize);
    Field(r, "alignment", alignment);
    Field(r, "font", font);
}

void Text::Draw(UiDrawList& list) const {
    RectTransform* rt = rectTransform();
    if (!rt || text.empty()) return;
    // With fontSize 14 and a vertical scale of 2 the letters are drawn at 28; the horizontal scale
    // does not change them.
    ScreenPlacement p = PlaceOnScreen(*rt, rt->rect());
    // The canvas's scale and every parent's scale make the letters bigger, as they do the box.
    UiDrawCommand& cmd = list.Text(p.rect, text, static_cast<float>(fontSize) * p.scale.y, drawColor(),
                                   alignment, LineAlignment(alignment), font);
    cmd.rotation = p.rotation;
    cmd.pivot = p.pivot;
}

float Text::preferredWidth() const {
    return UiDraw::MeasureText(text, static_cast<float>(fontSize), font).x;
}
float Text::preferredHeight() const {
    return UiDraw::MeasureText(text, static_cast<float>(fontSize), font).y;
}

}  // namespace engine
