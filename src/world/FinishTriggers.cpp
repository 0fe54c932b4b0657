/*
 * Sorts what enters a trigger volume by its tag. In finishai the first match sets one of two
 * flags, and while either is set the handler ignores further entries; the matching method then
 * switches the menu and sensor and calls its listener last, when flags and objects already show
 * the result.
 */
#include "world/FinishTriggers.h"

#include "world/TriggerVolume.h"

ENGINE_REGISTER_COMPONENT(aktifet)
ENGINE_REGISTER_COMPONENT(finishai)

namespace {

void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

void aktifet::Reflect(engine::Reflector& r) {
    engine::Field(r, "finishyeri", finishyeri);
}

void aktifet::OnTriggerEnter(engine::Collider& other) {
    if (world::IsTagged(other, "Player") || world::IsTagged(other, "hgs")) Show(finishyeri.get(), true);
}

void finishai::Reflect(engine::Reflector& r) {
    using engine::Field;
    Field(r, "bir", bir);
    Field(r, "iki", iki);
    Field(r, "uc", uc);
    Field(r, "dort", dort);
    Field(r, "bes", bes);
    Field(r, "abir", abir);
    Field(r, "aiki", aiki);
    Field(r, "auc", auc);
    Field(r, "adort", adort);
    Field(r, "abes", abes);
    Field(r, "failmenu", failmenu);
    Field(r, "finishmenu", finishmenu);
    Field(r, "sensor", sensor);
    Field(r, "playerFinished", playerFinished);
    Field(r, "rivalFinished", rivalFinished);
}

void finishai::OnTriggerEnter(engine::Collider& other) {
    // Once decided, the line is closed: a loser arriving later must not open the other menu too.
    if (playerFinished || rivalFinished) return;
    if (world::IsTagged(other, "hgs"))
        RivalFirst();
    else if (world::IsTagged(other, "Player"))
        PlayerFirst();
}

void finishai::RivalFirst() {
    rivalFinished = true;
    // The drivers go off before the inputs are written below, since a driver still running could
    // overwrite the brake.
    for (engine::Component* driver : {bir.get(), iki.get(), uc.get(), dort.get(), bes.get()})
        if (driver) driver->SetEnabled(false);
    Show(sensor.get(), false);
    Show(failmenu.get(), true);
    // Slots are tested one by one, so a race with fewer than five rivals may leave some empty.
    for (carphysics::VehicleControl* v : {abir.get(), aiki.get(), auc.get(), adort.get(), abes.get()})
        if (v) {
            // A switched-off driver leaves its last throttle behind; the brake alone would fight it.
            v->throttleInput = 0;
            v->brakeInput = 1;
        }
    // Calling an empty std::function throws, so a scene without a listener is skipped.
    if (onRivalFirst) onRivalFirst();
}

// The rivals' drivers and inputs are not touched here, so they keep driving after the player wins.
void finishai::PlayerFirst() {
    playerFinished = true;
    Show(finishmenu.get(), true);
    Show(sensor.get(), false);
    if (onPlayerFirst) onPlayerFirst();
}
