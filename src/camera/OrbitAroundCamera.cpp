/*
 * Each LateUpdate advances the heading, places the camera on its circle and aims it at the target;
 * without a target the camera and its heading stand still.
 */
#include "camera/OrbitAroundCamera.h"

ENGINE_REGISTER_COMPONENT(OrbitAroundCamera)

void OrbitAroundCamera::Update() {
    if (!target) target = scene()->FindWithTag("Player");
}

void OrbitAroundCamera::LateUpdate() {
    engine::GameObject* t = target.get();
    if (!t) return;
    x += engine::Time::unscaledDeltaTime() * rotateSpeed;
    engine::Quaternion rotation = engine::Quaternion::Euler(0, x, 0);
    engine::Vector3 at = t->transform()->position();
    transform()->SetRotation(rotation);
    // The offset turns with x alone, not with the bike. With the defaults, x = 90 turns (0, 1, -7)
    // into (-7, 1, 0).
    transform()->SetPosition(at + rotation * engine::Vector3(0, height, -distance));
    transform()->LookAt(at);
}

void OrbitAroundCamera::Reflect(engine::Reflector& r) {
    engine::Field(r, "target", target);
    engine::Field(r, "distance", distance);
    engine::Field(r, "height", height);
    engine::Field(r, "rotateSpeed", rotateSpeed);
    engine::Field(r, "x", x);
}
