/*
 * Loads and shows the scene's adverts and turns a watched video into its reward. The interstitial
 * and the banner own their advert objects, while the rewarded offers subscribe to one shared video
 * in `Start` and unsubscribe in `OnDestroy`. A reward event runs each subscribed offer's
 * `OyuncuyuOdullendir`; a closing event makes it load again. Unit ids are read from the settings
 * whenever an advert is made or a video loaded.
 */
#include "garage/AdOffers.h"

#include "menu/ServiceSettings.h"
#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(ReklamInterstitial)
ENGINE_REGISTER_COMPONENT(banner)
ENGINE_REGISTER_COMPONENT(odullupara)
ENGINE_REGISTER_COMPONENT(odullufinish)
ENGINE_REGISTER_COMPONENT(odullured)
ENGINE_REGISTER_COMPONENT(odullusari)
ENGINE_REGISTER_COMPONENT(rewardedcolor)

using engine::ads::AdRequest;

// --- Interstitial

void ReklamInterstitial::Start() {
    YeniReklamAl();
}

void ReklamInterstitial::OnDestroy() {
    if (reklamObjesi) reklamObjesi->Destroy();
    reklamObjesi.reset();
}

void ReklamInterstitial::YeniReklamAl() {
    if (reklamObjesi) reklamObjesi->Destroy();
    reklamObjesi =
        std::make_shared<engine::ads::InterstitialAd>(menu::ServiceSettings::Load().interstitialUnit);
    // Closing the advert leads back here, so the next one is already loading before it is asked
    // for.
    reklamObjesi->OnAdClosed.Subscribe(this, [this] { YeniReklamAl(); });
    reklamObjesi->LoadAd(AdRequest{});
}

void ReklamInterstitial::ReklamAc(bool goster) {
    if (!goster) return;
    engine::Log::Info("Çalıştı");
    StartCoroutine(ReklamiGoster(), "ReklamiGoster");
}

engine::Routine ReklamInterstitial::ReklamiGoster() {
    // Polls until an interstitial has loaded, then shows it.
    for (;;) {
        // The member is read again every frame, so an advert replaced during the wait is the one
        // that gets shown.
        if (reklamObjesi && reklamObjesi->IsLoaded()) {
            reklamObjesi->Show();
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

// --- Banner

void banner::Start() {
    reklamObjesi = std::make_shared<engine::ads::BannerView>(
        menu::ServiceSettings::Load().bannerUnit, engine::ads::AdSize::Banner, engine::ads::AdPosition::Top);
    reklamObjesi->LoadAd(AdRequest{});
}

void banner::bannerac() {
    if (reklamObjesi) reklamObjesi->Show();
}

void banner::bannerkapat() {
    if (reklamObjesi) reklamObjesi->Hide();
}

// --- Rewarded offers

namespace garage {

void RewardedOffer::Start() {
    engine::ads::AdNetwork::Initialize([] {});
    reklamObjesi = &engine::ads::RewardBasedVideoAd::Instance();
    closedId_ = reklamObjesi->OnAdClosed.Subscribe(this, [this] { YeniReklamAl(); });
    rewardedId_ = reklamObjesi->OnAdRewarded.Subscribe(
        this, [this](const engine::ads::Reward& r) { OyuncuyuOdullendir(r); });
    YeniReklamAl();
}

void RewardedOffer::OnDestroy() {
    // The video outlives the scene: its events must not reach this offer once it is gone.
    if (!reklamObjesi) return;
    reklamObjesi->OnAdClosed.Unsubscribe(closedId_);
    reklamObjesi->OnAdRewarded.Unsubscribe(rewardedId_);
}

void RewardedOffer::YeniReklamAl() {
    if (!reklamObjesi) return;
    menu::ServiceSettings settings = menu::ServiceSettings::Load();
    // The three paint offers override `paintPlacement` to return true; the two money offers keep
    // the default and load the money unit.
    reklamObjesi->LoadAd(AdRequest{},
                         paintPlacement() ? settings.rewardedPaintUnit : settings.rewardedMoneyUnit);
}

void RewardedOffer::ac() {
    if (reklamObjesi) reklamObjesi->Show();
    engine::Log::Info("sistem geldi");
}

}  // namespace garage

void odullupara::OyuncuyuOdullendir(const engine::ads::Reward&) {
    if (T_Money* wallet = parasistem.get()) wallet->odulparasi();
}

void odullufinish::Start() {
    // This override hides the base `Start`, so without this call the offer would neither subscribe
    // nor load a video.
    RewardedOffer::Start();
    totalMoney = engine::Preferences::GetInt(totalMoneyKey);
}

void odullufinish::OyuncuyuOdullendir(const engine::ads::Reward&) {
    // The balance is read afresh instead of taken from `totalMoney`, so money earned since the
    // start is kept: 1200 in the store becomes 1700.
    engine::Preferences::SetInt(totalMoneyKey,
                                garage::SaturatingAdd(engine::Preferences::GetInt(totalMoneyKey), 500));
}

void odullured::reds() {
    if (teker) teker->SetColor(engine::Color(1, 0, 0, 1));
}

void odullusari::yellov() {
    // Colour channels run from 0 to 1, hence the division: 235 becomes about 0.92 and 4 about
    // 0.016.
    if (teker) teker->SetColor(engine::Color(1, 235.0f / 255, 4.0f / 255, 1));
}

void rewardedcolor::OyuncuyuOdullendir(const engine::ads::Reward&) {
    if (engine::GameObject* free = boyafree.get()) free->SetActive(true);
    if (engine::GameObject* ordinary = boyaeski.get()) ordinary->SetActive(false);
}
