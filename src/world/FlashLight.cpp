/*
 * Turns the arrow towards the target in LateUpdate, after the frame's ordinary updates, and hides
 * it while inactive or without a target.
 */
#include "world/FlashLight.h"

ENGINE_REGISTER_COMPONENT(FlashLight)

void FlashLight::Reflect(engine::Reflector& r) {
    engine::Field(r, "tTarget", tTarget);
    engine::Field(r, "isActive", isActive);
    engine::Field(r, "arrow", arrow);
}

void FlashLight::LateUpdate() {
    engine::GameObject* shown = arrow.get();
    if (!shown) return;
    const engine::Transform* target = tTarget.get();
    const bool on = isActive && target;
    if (shown->activeSelf() != on) shown->SetActive(on);
    if (!on) return;
    engine::Vector3 to = target->position() - shown->transform()->position();
    // Dropping the height difference keeps the arrow level.
    to.y = 0;
    // Within 0.01 units there is no usable direction, so the last rotation stays.
    if (to.sqrMagnitude() < 1e-4f) return;
    shown->transform()->SetRotation(engine::Quaternion::LookRotation(to.normalized()));
}
