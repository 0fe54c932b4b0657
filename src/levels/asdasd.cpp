/*
 * Compares the label's whole text with "GO!" each frame and deactivates the linked object on a
 * match.
 */
#include "levels/asdasd.h"

ENGINE_REGISTER_COMPONENT(asdasd)

void asdasd::Update() {
    const engine::Text* t = sayi.get();
    if (!t || t->text != "GO!") return;
    if (engine::GameObject* g = engel.get()) g->SetActive(false);
}
