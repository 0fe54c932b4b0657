// The upgrade screen: for the chosen vehicle ("TruckID"), each of engine, top speed and brakes with
// its level, what it gives and the price of the next step, bought from the wallet.
#pragma once

#include <array>
#include <string>

#include "garage/T_Money.h"
#include "levels/LevelUpgrades.h"
#include "platform/core/Core.h"
#include "platform/widgets/Widgets.h"

class UpgradeShop : public engine::Component {
    ENGINE_COMPONENT(UpgradeShop)
  public:
    std::string walletKey = garage::kWalletKey;
    engine::Ref<T_Money> wallet;  // its label and sounds; may be empty
    // By UpgradeKind: "Engine 2/4  360 N m", and the buy button's caption.
    std::array<engine::Ref<engine::Text>, 3> levelTexts;
    std::array<engine::Ref<engine::Button>, 3> buyButtons;
    engine::Ref<engine::Text> message;  // "Not enough money"

    void Start() override { Refresh(); }
    void Refresh();
    bool Buy(levels::UpgradeKind kind);
    // "360 N m", "110 km/h", "2200 N m" for the table entry at `level`.
    static std::string Figure(levels::UpgradeKind kind, int level);
};
