// The garage's shop: every family's prices, lock icons and price labels, the pending purchase
// (vehicle, variant, family) and the purchase against the wallet.
#pragma once

#include <array>
#include <vector>

#include "garage/ItemFamilies.h"
#include "garage/T_Money.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/widgets/Widgets.h"

class T_Shop : public engine::Component {
    ENGINE_COMPONENT(T_Shop)
  public:
    struct Stock {
        std::vector<int> price;  // wallet money per variant
        std::vector<engine::Ref<engine::GameObject>> locks;
        std::vector<engine::Ref<engine::Text>> priceTexts;
    };

    engine::Ref<engine::GameObject> shopWindow;
    int carID = 0;
    int itemID = 0;
    garage::ItemType itemType = garage::ItemType::Ring;
    engine::Ref<engine::AudioSource> boxSound;
    std::array<Stock, 7> stock;  // by ItemType (horn, ring, guard, roof, exhaust, teker, sticker)
    engine::Ref<T_Money> tMoney;

    void Awake() override;
    void Reflect(engine::Reflector& r) override;

    Stock& of(garage::ItemType type) { return stock[static_cast<size_t>(type)]; }
    void ShowWindow(bool state);
    void BuyItem();
};
