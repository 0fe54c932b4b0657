// The fuel station: driving onto its forecourt opens the fuel menu and serves the vehicle; its three
// buttons sell 20, 50 or 100 litres for 100, 200 or 400 from the wallet, and only when the wallet
// holds the price. Driving off stops serving and closes the menu.
#pragma once

#include <cstdint>
#include <string>

#include "garage/Wallet.h"
#include "platform/audio/AudioSource.h"
#include "platform/carphysics/VehicleControl.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "world/TriggerVolume.h"

class Zarn_FuelStation : public engine::Component {
    ENGINE_COMPONENT(Zarn_FuelStation)
  public:
    engine::Ref<carphysics::VehicleControl> targetVehicle;  // the vehicle being served
    float refillSpeed = 1;                                  // kept from the scene set-up, not used
    engine::Ref<engine::GameObject> fuelmenu;
    engine::Ref<engine::AudioSource> cash;
    int32_t totalMoney = 0;  // read at start, not used
    std::string totalMoneyKey = garage::kWalletKey;

    // The menu's buttons.
    void bir() { Buy(100, 20); }
    void iki() { Buy(200, 50); }
    void uc() { Buy(400, 100); }
    // Takes `price` from the wallet and puts `litres` in the served vehicle's tank; false (and
    // nothing changed) when the wallet holds less than the price.
    bool Buy(int32_t price, float litres);

    void Reflect(engine::Reflector& r) override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

  private:
    world::Occupants inside_;
};
