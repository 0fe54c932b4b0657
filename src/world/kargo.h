// A cargo drop: pieces of cargo (tagged "kaya") that come to rest in its volume are counted; each
// stays where it lies and cannot count twice. When `kargosayisi` pieces are in, the level is done:
// the level manager's finish runs (a level scene hands it over as `finishx`).
#pragma once

#include <functional>

#include "platform/core/Core.h"
#include "platform/physics/Collider.h"

class kargo : public engine::Component {
    ENGINE_COMPONENT(kargo)
  public:
    engine::Ref<engine::GameObject> kargo1, kargo2;  // kept from the scene set-up, not used
    int kargosayisi = 1;                             // pieces needed
    int sayi = 0;                                    // pieces delivered
    // The level manager's finish (shows the finish menu, hides the countdown); may be empty.
    std::function<void()> finishx;

    bool Finished() const { return sayi >= kargosayisi; }

    void Reflect(engine::Reflector& r) override;
    void OnTriggerEnter(engine::Collider& other) override;
};
