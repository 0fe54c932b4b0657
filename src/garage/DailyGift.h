// The daily gift on its button: pays the wallet's 50,000 (`bir`), then keeps the button disabled
// for the waiting time while a label counts the minutes and seconds down. The time of the last gift
// is stored as text ("lastGiftGive") in ticks of the local clock. `DailyReward` also carries a money
// label; `DailyRewardads` does not; both behave the same.
#pragma once

#include <cstdint>
#include <string>

#include "garage/T_Money.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/widgets/Widgets.h"

namespace garage {

class DailyGift : public engine::Component {
  public:
    float msToWait = 30000;  // milliseconds between two gifts
    engine::Ref<engine::AudioSource> ses;
    int giftMoneyValue = 50;  // kept for the scene set-up; the gift pays the wallet's `bir`
    std::string totalMoneyKey = kWalletKey;
    engine::Ref<engine::Text> GiftTimer;
    int totalMoney = 0;
    engine::Ref<engine::Button> button;
    engine::Ref<T_Money> parasistemi;
    uint64_t lastGiftGive = 0;  // ticks of the last gift

    void Start() override;
    void Update() override;
    void Reflect(engine::Reflector& r) override;

    bool isGiftReady();
    void GiftClick();

    // Seconds left before the next gift (0 or less: ready).
    float RemainingSeconds() const;
    // "05 m 07 s ": the minutes and seconds within the current hour.
    static std::string CountdownText(float remainingSeconds);
    // The stored text as ticks; anything that is not a decimal number reads 0 (no gift yet).
    static uint64_t ParseTicks(const std::string& text);
};

}  // namespace garage

class DailyReward : public garage::DailyGift {
    ENGINE_COMPONENT(DailyReward)
  public:
    engine::Ref<engine::Text> totalMoneyText;
    void UpdateDisplay();
    void Reflect(engine::Reflector& r) override;
};

class DailyRewardads : public garage::DailyGift {
    ENGINE_COMPONENT(DailyRewardads)
};
