/*
 * Switches cameras when the first collider of a player-tagged vehicle comes in and when its last
 * one leaves, as counted by Occupants. Entry clears canChangeCamera and exit sets it again, so the
 * two handlers must stay a pair.
 */
#include "world/TrailerCamera.h"

#include "platform/physics/Collider.h"
#include "world/TriggerVolume.h"

ENGINE_REGISTER_COMPONENT(TrailerCamera)

void TrailerCamera::Reflect(engine::Reflector& r) {
    engine::Field(r, "manager", manager);
    engine::Field(r, "cameraIndex", cameraIndex);
    engine::Field(r, "helpArrow", helpArrow);
    engine::Field(r, "checkPoints", checkPoints);
}

void TrailerCamera::Start() {
    if (engine::GameObject* c = checkPoints.get()) c->SetActive(false);
    // Replaces whatever manager was set before the scene started.
    manager = scene()->FindObjectOfType<CameraManager>();
}

void TrailerCamera::OnTriggerEnter(engine::Collider& other) {
    // A car of several colliders (or pulling a trailer) comes in once, with its first.
    if (!world::IsTagged(other, "Player") || !occupants_.Enter(other)) return;
    if (CameraManager* m = manager.get()) {
        m->ActivateCam(cameraIndex);
        m->canChangeCamera = false;
    }
    if (engine::GameObject* c = checkPoints.get()) c->SetActive(true);
    if (engine::GameObject* arrow = helpArrow.get()) scene()->Destroy(arrow);
}

void TrailerCamera::OnTriggerExit(engine::Collider& other) {
    if (!world::IsTagged(other, "Player") || !occupants_.Exit(other)) return;
    if (CameraManager* m = manager.get()) {
        // Leaving shows camera 0, whichever one was active before the entry.
        m->ActivateCam(0);
        m->canChangeCamera = true;
    }
}
