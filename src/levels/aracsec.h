// The vehicle carousel: five entries, one shown at a time, stepped forward and back; the forward
// step stores the position under "TruckBilgi".
#pragma once

#include "platform/core/Core.h"

class aracsec : public engine::Component {
    ENGINE_COMPONENT(aracsec)
  public:
    engine::Ref<engine::GameObject> bir, iki, uc, dort, bes;
    int sayi = 0;

    void Start() override;
    void aracdegisileri();
    void aracdegisgeri();

  private:
    engine::GameObject* Entry(int index) const;
    void ShowOnly(int index);
};
