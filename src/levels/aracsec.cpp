/*
 * Maps the position in sayi to one of five scene objects and switches them on and off. Start takes
 * the position from the store, and the two step methods move it and redraw.
 */
#include "levels/aracsec.h"

#include <algorithm>
#include <string>

#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(aracsec)

engine::GameObject* aracsec::Entry(int index) const {
    switch (index) {
        case 0:
            return bir.get();
        case 1:
            return iki.get();
        case 2:
            return uc.get();
        case 3:
            return dort.get();
        case 4:
            return bes.get();
        default:
            return nullptr;
    }
}

// All five are set, not just the old and new ones, so the result does not depend on what was
// visible before.
void aracsec::ShowOnly(int index) {
    for (int i = 0; i < 5; ++i)
        if (engine::GameObject* g = Entry(i)) g->SetActive(i == index);
}

void aracsec::Start() {
    sayi = engine::Preferences::GetInt("TruckBilgi");
    // The other entries keep what the scene gave them.
    if (engine::GameObject* g = Entry(sayi)) g->SetActive(true);
}

void aracsec::aracdegisileri() {
    if (sayi >= 0) {
        ++sayi;
        engine::Preferences::SetInt("TruckBilgi", sayi);
        if (sayi >= 0 && sayi <= 4) ShowOnly(sayi);
        if (sayi >= 4) sayi = 4;
    }
    engine::Log::Info(std::to_string(sayi));
}

void aracsec::aracdegisgeri() {
    // Stepping back stops at the first entry and leaves the stored position alone.
    sayi = std::max(0, sayi - 1);
    ShowOnly(sayi);
}
