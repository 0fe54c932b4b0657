/*
 * Clears the running score on the scene's DriftManager when the car hits an object with the corner
 * tag, and selects a driving preset when driftkontrol starts.
 */
#include "world/DriftCollision.h"

#include "platform/carphysics/DrivingBehaviour.h"

ENGINE_REGISTER_COMPONENT(DriftCollision)
ENGINE_REGISTER_COMPONENT(driftkontrol)

void DriftCollision::Reflect(engine::Reflector& r) {
    engine::Field(r, "manager", manager);
    engine::Field(r, "cornerTag", cornerTag);
}

void DriftCollision::Start() {
    manager = scene()->FindObjectOfType<DriftManager>();
}

void DriftCollision::HitObject(const engine::GameObject& other) {
    // The factor and the banked total stay, so a drift that goes on scores again from 0.
    if (manager && other.CompareTag(cornerTag)) manager->driftScore = 0;
}

void DriftCollision::OnCollisionEnter(const engine::Collision& collision) {
    if (const engine::GameObject* other = collision.gameObject()) HitObject(*other);
}

void driftkontrol::Start() {
    carphysics::DrivingBehaviours::Select(kPreset);
}
