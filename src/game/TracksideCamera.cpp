/*
 * Keeps the camera on one child of `cameraPoints` and turns it towards the target each frame. The
 * chosen index carries over between frames, so the choice depends on the previous one as well as
 * on distance.
 */
#include "game/TracksideCamera.h"

ENGINE_REGISTER_COMPONENT(TracksideCamera)

void TracksideCamera::Reflect(engine::Reflector& r) {
    engine::Field(r, "cameraPoints", cameraPoints);
    engine::Field(r, "target", target);
    engine::Field(r, "switchRatio", switchRatio);
}

void TracksideCamera::Start() {
    if (!cameraPoints)
        if (engine::GameObject* points = scene()->Find("Cinematic Camera Points", true))
            cameraPoints = points->transform();
}

void TracksideCamera::LateUpdate() {
    if (!target)
        if (engine::GameObject* player = scene()->FindWithTag("Player")) target = player->transform();
    engine::Transform* t = target.get();
    engine::Transform* points = cameraPoints.get();
    if (!t || !points || points->childCount() == 0) return;

    engine::Vector3 at = t->position();
    int best = 0;
    float bestDistance = 1e30f;
    for (int i = 0; i < points->childCount(); ++i) {
        float d = engine::Vector3::Distance(points->GetChild(i)->position(), at);
        if (d < bestDistance) bestDistance = d, best = i;
    }
    // On the first frame, or when the index no longer fits the children, the nearest point is
    // taken outright.
    if (current_ < 0 || current_ >= points->childCount()) {
        current_ = best;
    } else if (best != current_) {
        float currentDistance = engine::Vector3::Distance(points->GetChild(current_)->position(), at);
        // The margin stops flicker between two similar points: at 0.7, a current distance of 50
        // yields only to one below 35.
        if (bestDistance < currentDistance * switchRatio) current_ = best;
    }
    transform()->SetPosition(points->GetChild(current_)->position());
    transform()->LookAt(at + engine::Vector3(0, 0.8f, 0));
}
