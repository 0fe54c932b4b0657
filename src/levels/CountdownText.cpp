/*
 * Turns whichever countdown object is active into the matching label text each frame.
 */
#include "levels/CountdownText.h"

ENGINE_REGISTER_COMPONENT(CountdownText)

void CountdownText::Update() {
    engine::Text* t = label.get();
    if (!t) return;
    auto shown = [](const engine::Ref<engine::GameObject>& g) { return g && g->activeSelf(); };
    // Tested latest first, so an earlier object that is still active does not hide the newer text.
    if (shown(go)) {
        goShownFor += engine::Time::deltaTime();
        t->text = goShownFor <= goLasts ? "GO!" : "";
    } else if (shown(uc))
        t->text = "1";
    else if (shown(iki))
        t->text = "2";
    else if (shown(bir))
        t->text = "3";
    else
        t->text = "";
}
