/*
 * Start gathers the trackside points, Update looks the target up while the reference is empty, and
 * LateUpdate does the rest. Each frame it picks the nearest point afresh, so the view cuts from
 * point to point, while the zoom carries over and eases from its last value. Without a target or a
 * point the camera stays as it was.
 */
#include "camera/CinematicCamera.h"

#include "platform/render/Camera.h"

ENGINE_REGISTER_COMPONENT(CinematicCamera)

namespace {

// Goes depth first, a parent before its children, and leaves out the starting node itself. This
// order decides which point wins a tie.
void CollectBelow(engine::Transform* node, std::vector<engine::Ref<engine::GameObject>>& out) {
    for (engine::Transform* child : node->children()) {
        out.emplace_back(child->gameObject());
        CollectBelow(child, out);
    }
}

}  // namespace

void CinematicCamera::Start() {
    if (engine::GameObject* parent = CameraPositionsParent.get())
        CollectBelow(parent->transform(), cameraPositions);
}

void CinematicCamera::Update() {
    if (!target) target = scene()->FindWithTag("Player");
}

engine::GameObject* CinematicCamera::GetClosestCameraPosition() const {
    engine::GameObject* t = target.get();
    if (!t) return nullptr;
    engine::Vector3 at = t->transform()->position();
    engine::GameObject* best = nullptr;
    float bestDistance = 0;
    for (const auto& ref : cameraPositions) {
        engine::GameObject* point = ref.get();
        if (!point) continue;
        float d = (point->transform()->position() - at).sqrMagnitude();
        // Squared distances order the points just as true ones would, and the strict comparison
        // keeps the earlier point on a tie.
        if (!best || d < bestDistance) best = point, bestDistance = d;
    }
    return best;
}

float CinematicCamera::WantedFieldOfView(float distance) {
    // At 120 m the share is 30 / 120 = 0.25, which gives 52.5 degrees. The test for zero avoids a
    // division by zero when the target stands on the point.
    return engine::Mathf::Lerp(60, 30, distance > 0 ? 30 / distance : 1);
}

void CinematicCamera::LateUpdate() {
    engine::GameObject* t = target.get();
    if (!t) return;
    engine::GameObject* point = GetClosestCameraPosition();
    if (!point) return;
    closestPosition = point;
    engine::Vector3 at = t->transform()->position();
    transform()->SetPosition(point->transform()->position());
    transform()->LookAt(at);
    if (auto* camera = GetComponent<engine::Camera>()) {
        float wanted = WantedFieldOfView(engine::Vector3::Distance(transform()->position(), at));
        // Closes a share of the gap equal to the frame time: from 60 towards 30 degrees, a frame
        // of 0.02 s moves to 59.4.
        camera->fieldOfView =
            engine::Mathf::Lerp(camera->fieldOfView, wanted, engine::Time::unscaledDeltaTime());
    }
}

void CinematicCamera::Reflect(engine::Reflector& r) {
    engine::Field(r, "target", target);
    engine::Field(r, "CameraPositionsParent", CameraPositionsParent);
    engine::Field(r, "cameraPositions", cameraPositions);
    engine::Field(r, "closestPosition", closestPosition);
}
