// The advertising components of a scene, all under the one object the main menu hides when "ads"
// is 1: the interstitial, the banner, and the rewarded-video offers (money through the wallet,
// money straight into the store, red and yellow wheel paint). Every offer shares the program's one
// rewarded video, so one watched video pays every offer of the scene; a closed video pays nothing.
#pragma once

#include <memory>
#include <string>

#include "garage/T_Money.h"
#include "platform/ads/AdNetwork.h"
#include "platform/core/Core.h"
#include "platform/render/Material.h"

class ReklamInterstitial : public engine::Component {
    ENGINE_COMPONENT(ReklamInterstitial)
  public:
    std::shared_ptr<engine::ads::InterstitialAd> reklamObjesi;  // made at start (a copy makes its own)

    void Start() override;
    void OnDestroy() override;
    void YeniReklamAl();
    void ReklamAc(bool goster);

  private:
    engine::Routine ReklamiGoster();
};

class banner : public engine::Component {
    ENGINE_COMPONENT(banner)
  public:
    bool reklamDurumu = false;                              // kept for the scene set-up; nothing reads it
    std::shared_ptr<engine::ads::BannerView> reklamObjesi;  // made at start (a copy makes its own)

    void Start() override;
    void OnDestroy() override { reklamObjesi.reset(); }
    void bannerac();
    void bannerkapat();
    void Reflect(engine::Reflector& r) override { engine::Field(r, "reklamDurumu", reklamDurumu); }
};

namespace garage {

// What every rewarded offer does with the shared video: subscribe when its scene starts, load the
// next video after each closing, show it on `ac`, and pay in `OyuncuyuOdullendir`.
class RewardedOffer : public engine::Component {
  public:
    int altin = 0;                                            // kept for the scene set-up; nothing reads it
    engine::ads::RewardBasedVideoAd* reklamObjesi = nullptr;  // the program's one video, never owned

    void Start() override;
    void OnDestroy() override;
    void YeniReklamAl();
    void ac();
    virtual void OyuncuyuOdullendir(const engine::ads::Reward& odul) = 0;

  protected:
    // Which of the two rewarded placements this offer loads.
    virtual bool paintPlacement() const { return false; }

  private:
    int closedId_ = 0, rewardedId_ = 0;
};

}  // namespace garage

class odullupara : public garage::RewardedOffer {
    ENGINE_COMPONENT(odullupara)
  public:
    std::shared_ptr<engine::Material> teker;  // not used
    engine::Ref<T_Money> parasistem;
    void OyuncuyuOdullendir(const engine::ads::Reward& odul) override;
};

class odullufinish : public garage::RewardedOffer {
    ENGINE_COMPONENT(odullufinish)
  public:
    std::shared_ptr<engine::Material> teker;  // not used
    int totalMoney = 0;                       // read at start, not used
    std::string totalMoneyKey = garage::kWalletKey;
    void Start() override;
    void OyuncuyuOdullendir(const engine::ads::Reward& odul) override;
};

// The two wheel-paint offers: the colour lasts while the scene runs.
class odullured : public garage::RewardedOffer {
    ENGINE_COMPONENT(odullured)
  public:
    std::shared_ptr<engine::Material> teker;
    void reds();
    void OyuncuyuOdullendir(const engine::ads::Reward& odul) override { reds(); }

  protected:
    bool paintPlacement() const override { return true; }
};

class odullusari : public garage::RewardedOffer {
    ENGINE_COMPONENT(odullusari)
  public:
    std::shared_ptr<engine::Material> teker;
    void yellov();
    void OyuncuyuOdullendir(const engine::ads::Reward& odul) override { yellov(); }

  protected:
    bool paintPlacement() const override { return true; }
};

// The free-paint offer: a watched video swaps the ordinary (paid) colour panel for the free one.
class rewardedcolor : public garage::RewardedOffer {
    ENGINE_COMPONENT(rewardedcolor)
  public:
    engine::Ref<engine::GameObject> boyafree;  // the free colour panel
    engine::Ref<engine::GameObject> boyaeski;  // the ordinary colour panel
    void OyuncuyuOdullendir(const engine::ads::Reward& odul) override;

  protected:
    bool paintPlacement() const override { return true; }
};
