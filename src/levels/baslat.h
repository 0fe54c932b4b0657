// The start countdown of a race level: "3", "2", "1" a second apart, then "GO!", the rivals
// released and the start panel gone, four seconds after the start.
#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"

class baslat : public engine::Component {
    ENGINE_COMPONENT(baslat)
  public:
    int arabaSayisi = 5;  // how many of `arabalar` to release
    engine::Ref<engine::GameObject> bir, iki, uc, go;
    engine::Ref<engine::AudioSource> ses;
    std::vector<engine::Ref<engine::GameObject>> arabalar;
    engine::Ref<engine::GameObject> panel;

    void Start() override;
    void Reflect(engine::Reflector& r) override;

  private:
    engine::Routine Countdown();
};
