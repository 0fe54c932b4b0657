#pragma once

#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Selectable.h"
#include "platform/widgets/UiEvent.h"

namespace engine {

// A value between minValue and maxValue, set by code or by pressing and dragging along it.
// The value is always inside the range: setting it, or moving the range, clamps it (and fires
// onValueChanged when that changes it). `fillRect` stretches to the value, `handleRect` sits at it.
class Slider : public Selectable, public IDragHandler {
    ENGINE_COMPONENT(Slider)
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    // 0..1 along the range.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void Awake() override;
    void Reflect(Reflector& r) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

  private:
    void Set(float v, bool notify);
    float Clamped(float v) const;
    void SetFromPointer(Vector2 screenPoint);
    void UpdateVisuals();

    float minValue_ = 0;
    float maxValue_ = 1;
    float value_ = 0;
};

}  // namespace engine

#include "platform/core/Reflect.h"
ENGINE_ENUM_NAMES(engine::Slider::Direction, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom")
