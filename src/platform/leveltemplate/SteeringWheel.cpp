/*
 * Turns pointer drags into a wheel angle that GetClampedValue reports as steering. Pressing stores
 * the finger and its angle about the centre, each drag adds the change since the last one, and
 * release lets Update wind the wheel back. The pointer id ties all three events to one finger.
 */
#include "platform/leveltemplate/SteeringWheel.h"

#include <cmath>

#include "platform/widgets/RectTransform.h"

ENGINE_REGISTER_COMPONENT(SteeringWheel)

using engine::Mathf::Clamp;

void SteeringWheel::Reflect(engine::Reflector& r) {
    engine::Field(r, "maximumSteeringAngle", maximumSteeringAngle);
    engine::Field(r, "wheelReleasedSpeed", wheelReleasedSpeed);
}

float SteeringWheel::GetClampedValue() const {
    // A maximum of zero or less reads as no steering and avoids the division.
    if (maximumSteeringAngle <= 0) return 0;
    return Clamp(wheelAngle / maximumSteeringAngle, -1.0f, 1.0f);
}

float SteeringWheel::PointerAngle(engine::Vector2 screenPoint) const {
    engine::Vector2 centre;
    if (auto* rect = GetComponent<engine::RectTransform>()) {
        // The corners turn with the wheel, their middle does not.
        for (engine::Vector2 c : rect->screenCorners()) centre = centre + c * 0.25f;
    }
    const engine::Vector2 d = screenPoint - centre;
    return std::atan2(d.y, d.x) * engine::Mathf::Rad2Deg;
}

void SteeringWheel::OnPointerDown(const engine::PointerEventData& e) {
    if (wheelBeingHeld) return;  // one finger steers
    wheelBeingHeld = true;
    pointerId_ = e.pointerId;
    lastPointerAngle_ = PointerAngle(e.position);
}

void SteeringWheel::OnDrag(const engine::PointerEventData& e) {
    if (!wheelBeingHeld || e.pointerId != pointerId_) return;
    const float now = PointerAngle(e.position);
    // Shortest way round from the last angle, so crossing the left side does not jump a turn.
    float delta = now - lastPointerAngle_;
    while (delta > 180) delta -= 360;
    while (delta < -180) delta += 360;
    // Stored even when the wheel is at its stop, so turning back acts at once: 30 degrees past a
    // 200 stop and then 10 back gives 190.
    lastPointerAngle_ = now;
    // Counter-clockwise on the screen is a turn to the left.
    wheelAngle = Clamp(wheelAngle - delta, -maximumSteeringAngle, maximumSteeringAngle);
    ShowAngle();
}

void SteeringWheel::OnPointerUp(const engine::PointerEventData& e) {
    if (e.pointerId == pointerId_) wheelBeingHeld = false;
}

void SteeringWheel::OnDisable() {
    // A wheel disabled in mid-drag must not stay held, or it would neither spring back nor accept
    // a new finger.
    wheelBeingHeld = false;
}

void SteeringWheel::Update() {
    if (!wheelBeingHeld && wheelAngle != 0) {
        const float step = wheelReleasedSpeed * engine::Time::deltaTime();
        // The last step lands on zero instead of swinging past it: at 400 degrees a second and
        // 0.02 s the step is 8, so 5 degrees left becomes 0, not -3.
        wheelAngle = std::fabs(wheelAngle) <= step ? 0.0f : wheelAngle - std::copysign(step, wheelAngle);
    }
    ShowAngle();
}

void SteeringWheel::ShowAngle() {
    transform()->SetLocalEulerAngles({0, 0, -wheelAngle});
}
