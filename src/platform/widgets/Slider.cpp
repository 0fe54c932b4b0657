/*
 * Keeps a number between two bounds and in step with a pointer and two rectangles. A press or drag
 * becomes a share from 0 to 1 along the direction, then a value, and reaches Set, which limits it
 * and tells listeners of a change. UpdateVisuals goes the other way, from value to share, and
 * writes it into anchors, so the fill and handle follow a resized parent without another call.
 */
#include "platform/widgets/Slider.h"

#include <cmath>

#include "platform/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Slider)

void Slider::Awake() {
    Selectable::Awake();
    value_ = Clamped(value_);
    UpdateVisuals();
}

void Slider::Reflect(Reflector& r) {
    Selectable::Reflect(r);
    Field(r, "direction", direction);
    Field(r, "wholeNumbers", wholeNumbers);
    Field(r, "fillRect", fillRect);
    Field(r, "handleRect", handleRect);
    Field(r, "minValue", minValue_);
    Field(r, "maxValue", maxValue_);
    Field(r, "value", value_);
    Field(r, "onValueChanged", onValueChanged);
    // Loaded values obey the same rules as values set by code.
    value_ = Clamped(value_);
    UpdateVisuals();
}

float Slider::Clamped(float v) const {
    // NaN and infinities fall back to the minimum before the clamp.
    if (!std::isfinite(v)) v = minValue_;
    // The bounds may be given in reverse: minimum 10 and maximum 0 still limit the value to 0..10.
    float lo = std::fmin(minValue_, maxValue_), hi = std::fmax(minValue_, maxValue_);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    float next = Clamped(v);
    // An equal value fires no event but still redraws, because a bound may have moved: 5 in 0..10
    // sits at a half, and after the maximum becomes 20 the same 5 sits at a quarter.
    if (next == value_) {
        UpdateVisuals();
        return;
    }
    // Stored before listeners run, so one that reads the slider sees the new value and one that
    // sets it again stops at the equality test.
    value_ = next;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::SetMinValue(float v) {
    // A bound that is not finite is ignored and the old one stays.
    if (!std::isfinite(v)) return;
    minValue_ = v;
    // The current value goes through the new limit: 5 with the minimum raised to 7 becomes 7, and
    // listeners hear of it.
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    if (!std::isfinite(v)) return;
    maxValue_ = v;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    // Equal bounds leave no range to divide by, so the share is 0.
    return minValue_ == maxValue_ ? 0.0f : Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(Mathf::Lerp(minValue_, maxValue_, t));
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // The value jumps to the pressed point at once, without waiting for a drag.
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::SetFromPointer(Vector2 screenPoint) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Rect2D r = rt->rect();
    Vector2 p = rt->ScreenToLocal(screenPoint);
    float t = 0;
    switch (direction) {
        case Direction::LeftToRight:
            // Subtracting r.x measures from the left edge, since the origin is the pivot. With
            // width 200 and a central pivot, p.x 50 gives (50 + 100) / 200 = 0.75. A rectangle
            // without width gives 0.
            t = r.width > 0 ? (p.x - r.x) / r.width : 0;
            break;
        case Direction::RightToLeft:
            t = r.width > 0 ? 1 - (p.x - r.x) / r.width : 0;
            break;
        case Direction::BottomToTop:
            t = r.height > 0 ? (p.y - r.y) / r.height : 0;
            break;
        case Direction::TopToBottom:
            t = r.height > 0 ? 1 - (p.y - r.y) / r.height : 0;
            break;
    }
    // A held pointer may leave the rectangle; beyond either end the value stays at that end.
    SetNormalizedValue(Mathf::Clamp01(t));
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    if (RectTransform* f = fillRect.get()) {
        // Both anchors are reset first, so a changed direction leaves no share behind on the other
        // axis or end.
        f->anchorMin = {0, 0};
        f->anchorMax = {1, 1};
        // A reversed fill grows from the far end: a share of 0.3 puts the minimum anchor at 0.7
        // and leaves the maximum at 1.
        if (horizontal)
            (reverse ? f->anchorMin.x : f->anchorMax.x) = reverse ? 1 - t : t;
        else
            (reverse ? f->anchorMin.y : f->anchorMax.y) = reverse ? 1 - t : t;
    }
    if (RectTransform* h = handleRect.get()) {
        // Both handle anchors on the sliding axis meet at this point, which keeps the handle's
        // size fixed; its other axis is left as it was set.
        float at = reverse ? 1 - t : t;
        if (horizontal)
            h->anchorMin.x = h->anchorMax.x = at;
        else
            h->anchorMin.y = h->anchorMax.y = at;
    }
}

}  // namespace engine
