/*
 * Prepares its object on Awake: an accepted tag, then a box trigger sized from the reflected
 * field.
 */
#include "progress/FinishLine.h"

#include "platform/physics/BoxCollider.h"

ENGINE_REGISTER_COMPONENT(FinishLine)

bool FinishLine::IsFinishLine(const engine::GameObject& go) {
    return go.CompareTag(kTag) || go.CompareTag("Finish");
}

void FinishLine::Awake() {
    // An object already tagged "Finish" keeps that tag, since both are accepted.
    if (!IsFinishLine(*gameObject())) gameObject()->tag = kTag;
    engine::BoxCollider* box = GetComponent<engine::BoxCollider>();
    if (!box) box = gameObject()->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
}

void FinishLine::Reflect(engine::Reflector& r) {
    engine::Field(r, "size", size);
}
