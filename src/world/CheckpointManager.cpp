/*
 * Walks an index along the checkpoint list and keeps the visible checkpoint and the arrow's target
 * in step with it. Begin shows the entry at the starting index; after that ChainCheckpoint's
 * trigger calls NextCheckpoint, which hides all and shows the new current one. Current is the
 * shared test for both showing and passing.
 */
#include "world/CheckpointManager.h"

#include "world/TriggerVolume.h"

ENGINE_REGISTER_COMPONENT(CheckpointManager)
ENGINE_REGISTER_COMPONENT(ChainCheckpoint)

void CheckpointManager::Reflect(engine::Reflector& r) {
    engine::Field(r, "currentCheckpoint", currentCheckpoint);
    engine::Field(r, "checkpoints", checkpoints);
    engine::Field(r, "fLight", fLight);
}

void CheckpointManager::Start() {
    StartCoroutine(Begin(), "CheckpointStart");
}

engine::GameObject* CheckpointManager::Current() const {
    if (currentCheckpoint < 0 || Finished()) return nullptr;
    return checkpoints[static_cast<size_t>(currentCheckpoint)].get();
}

void CheckpointManager::HideAll() {
    for (auto& c : checkpoints)
        if (engine::GameObject* go = c.get()) go->SetActive(false);
}

void CheckpointManager::Point(engine::GameObject& checkpoint) {
    if (FlashLight* light = fLight.get()) light->tTarget = checkpoint.transform();
}

engine::Routine CheckpointManager::Begin() {
    HideAll();
    co_await engine::WaitForEndOfFrame{};
    // The search includes inactive children, so an indicator that starts switched off is still
    // found.
    if (engine::GameObject* player = scene()->FindWithTag("Player"))
        fLight = player->GetComponentInChildren<FlashLight>(true);
    // The first checkpoint shows too: a hidden checkpoint cannot be passed, so the chain would
    // never start.
    if (engine::GameObject* first = Current()) {
        first->SetActive(true);
        Point(*first);
    }
    if (FlashLight* light = fLight.get()) light->isActive = true;
}

void CheckpointManager::NextCheckpoint() {
    currentCheckpoint += 1;
    HideAll();
    if (engine::GameObject* next = Current()) {
        next->SetActive(true);
        Point(*next);
    } else if (currentCheckpoint == static_cast<int>(checkpoints.size()) && onLastCheckpoint) {
        // The index must equal the size exactly, so further calls past the end stay silent: with
        // three checkpoints, only the step from 2 to 3 reports.
        onLastCheckpoint();
    }
}

void ChainCheckpoint::Reflect(engine::Reflector& r) {
    engine::Field(r, "manager", manager);
}

void ChainCheckpoint::OnTriggerEnter(engine::Collider& other) {
    if (!manager) manager = scene()->FindObjectOfType<CheckpointManager>(true);
    CheckpointManager* m = manager.get();
    // Passing moves Current on at once, so a second collider of the same car entering this volume
    // no longer matches and cannot skip a checkpoint.
    if (!m || !world::IsTagged(other, "Player") || m->Current() != gameObject()) return;
    m->NextCheckpoint();
}
