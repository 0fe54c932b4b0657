// The wallet in a scene that shows money: its label, the fixed rewards and prices the scenes bind
// to buttons, and the purchase sounds. The stored total is the truth: the cache `totalMoney` is
// read back from the store every frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "garage/Wallet.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/widgets/Widgets.h"

class T_Money : public engine::Component {
    ENGINE_COMPONENT(T_Money)
  public:
    int32_t totalMoney = 0;                          // cached stored total
    std::string totalMoneyKey = garage::kWalletKey;  // the wallet key
    engine::Ref<engine::Text> totalMoneyText;
    engine::Ref<engine::GameObject> showOfferWindow;  // opened by the shop when an item is out of reach
    engine::Ref<engine::AudioSource> audioSource;     // taken from this object at start
    std::shared_ptr<engine::AudioClip> buyClip;
    std::shared_ptr<engine::AudioClip> errorClip;

    void Start() override;
    void Update() override;
    void Reflect(engine::Reflector& r) override;

    int32_t GetMoney() const { return totalMoney; }
    // Adds to the cache (negative for a price), refreshes the label, then writes the cache.
    void SetMoney(int32_t value);
    void ChangeMoney(int32_t value) { SetMoney(value); }

    // Fixed amounts on the stored total; the cache catches up next frame.
    void odulver();
    void boya();
    void kazass();
    void hgspara();
    void gunluk();
    void rastgele();
    void odulparasi();
    void bir();
    void iki();
    void uc();
    void dort();
    void bes();

    void PlayAudio(int id);
    void UpdateDisplay();

    int32_t Stored() const;
    void Store(int32_t total) const;

  private:
    void AddStored(int64_t amount);
    // Takes `price` only when the stored total covers it.
    void PayStored(int32_t price);
};
