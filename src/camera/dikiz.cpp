#include "camera/dikiz.h"

ENGINE_REGISTER_COMPONENT(dikiz)

void dikiz::OnEnable() {
    if (started_) return;
    started_ = true;
    guncelle();
}

engine::Routine dikiz::LookUp() {
    co_await engine::WaitForSeconds{4};
    // A destroyed object counts as unassigned, so a rebuilt one is found again.
    if (!respawns.get()) respawns = engine::FindWithTag("dikiz");
}

void dikiz::ac() {
    if (engine::GameObject* go = respawns.get()) go->SetActive(true);
}

void dikiz::kapat() {
    if (engine::GameObject* go = respawns.get()) go->SetActive(false);
}

void dikiz::guncelle() {
    StartCoroutine(LookUp(), "LookUp");
}
