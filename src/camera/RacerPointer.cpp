#include "camera/RacerPointer.h"

ENGINE_REGISTER_COMPONENT(RacerPointer)

void RacerPointer::Start() {
    if (target) wantedHeight = target->position().y + height;
}

// Hovers at a fixed height over the racer and turns with its heading.
void RacerPointer::Update() {
    engine::Transform* racer = target.get();
    if (!racer) return;
    engine::Vector3 p = racer->position();
    transform()->SetPosition(engine::Vector3(p.x, wantedHeight, p.z));
    // Only the vertical-axis part of the racer's rotation, so the icon stays level.
    engine::Quaternion q = racer->rotation();
    q.x = 0;
    q.z = 0;
    transform()->SetRotation(q.normalized());
}

void RacerPointer::Reflect(engine::Reflector& r) {
    engine::Field(r, "target", target);
    engine::Field(r, "height", height);
    engine::Field(r, "wantedHeight", wantedHeight);
}
