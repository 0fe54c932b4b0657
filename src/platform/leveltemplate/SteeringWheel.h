// The on-screen steering wheel of the level vehicle: a finger (or the mouse) turns it by dragging
// round its centre, up to `maximumSteeringAngle` either way; let go, it springs back to the middle
// at `wheelReleasedSpeed`. The steering it gives is its angle over the maximum, -1..1.
#pragma once

#include "platform/core/Core.h"
#include "platform/widgets/PointerEvents.h"

class SteeringWheel : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IDragHandler,
                      public engine::IPointerUpHandler {
    ENGINE_COMPONENT(SteeringWheel)
  public:
    float maximumSteeringAngle = 200;  // degrees of wheel either way for full steering
    float wheelReleasedSpeed = 400;    // degrees a second back to the middle once let go
    float wheelAngle = 0;              // degrees, positive turned clockwise (to the right)
    bool wheelBeingHeld = false;

    // -1 (full left) .. 1 (full right).
    float GetClampedValue() const;

    void Reflect(engine::Reflector& r) override;
    void Update() override;
    void OnDisable() override;
    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnDrag(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;

  private:
    // Degrees counter-clockwise of `screenPoint` about the wheel's centre.
    float PointerAngle(engine::Vector2 screenPoint) const;
    void ShowAngle();

    int pointerId_ = 0;
    float lastPointerAngle_ = 0;
};
