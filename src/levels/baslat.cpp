/*
 * Runs the race countdown as one coroutine, begun in Start, that swaps scene objects on and off
 * between one-second waits. Empty references are skipped, so the timing stays the same without
 * them.
 */
#include "levels/baslat.h"

#include <algorithm>

ENGINE_REGISTER_COMPONENT(baslat)

void baslat::Reflect(engine::Reflector& r) {
    engine::Field(r, "arabaSayisi", arabaSayisi);
    engine::Field(r, "arabalar", arabalar);
}

void baslat::Start() {
    StartCoroutine(Countdown(), "Countdown");
}

engine::Routine baslat::Countdown() {
    auto show = [](const engine::Ref<engine::GameObject>& g, bool on) {
        if (engine::GameObject* o = g.get()) o->SetActive(on);
    };
    co_await engine::WaitForSeconds{1};
    show(bir, true);
    co_await engine::WaitForSeconds{1};
    show(bir, false);
    show(iki, true);
    co_await engine::WaitForSeconds{1};
    show(bir, false);
    show(iki, false);
    show(uc, true);
    co_await engine::WaitForSeconds{1};
    show(bir, false);
    show(iki, false);
    show(uc, false);
    if (engine::AudioSource* s = ses.get()) s->Play();
    show(go, true);
    // The count is limited to the list's length, so 5 wanted with 3 listed releases 3. A negative
    // count becomes 0 before the cast, which would otherwise turn it into a huge number.
    const size_t n = std::min(arabalar.size(), static_cast<size_t>(std::max(0, arabaSayisi)));
    for (size_t i = 0; i < n; ++i) show(arabalar[i], true);
    show(panel, false);
}
