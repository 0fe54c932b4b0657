/*
 * Update looks the target up while the reference is empty; LateUpdate then copies its heading and
 * ground position to the camera, each only if its flag is set.
 */
#include "camera/MinimapFollowTarget.h"

ENGINE_REGISTER_COMPONENT(MinimapFollowTarget)

void MinimapFollowTarget::Update() {
    if (!target) target = engine::FindWithTag("Player");
}

void MinimapFollowTarget::LateUpdate() {
    const engine::GameObject* t = target.get();
    if (!t) return;
    engine::Transform* cam = transform();
    if (followRotation) {
        engine::Vector3 e = cam->eulerAngles();
        // Only the yaw is taken over. Pitch and roll stay the camera's own, so the map does not
        // tilt when the bike leans.
        cam->SetEulerAngles(engine::Vector3(e.x, t->transform()->eulerAngles().y, e.z));
    }
    if (followPosition) {
        engine::Vector3 p = t->transform()->position();
        cam->SetPosition(engine::Vector3(p.x, height, p.z));
    }
}

void MinimapFollowTarget::Reflect(engine::Reflector& r) {
    engine::Field(r, "target", target);
    engine::Field(r, "height", height);
    engine::Field(r, "followPosition", followPosition);
    engine::Field(r, "followRotation", followRotation);
}
