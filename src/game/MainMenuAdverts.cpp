#include "game/MainMenuAdverts.h"

#include "garage/AdOffers.h"
#include "garage/DailyGift.h"
#include "garage/T_Money.h"
#include "menu/MenuScenes.h"
#include "menu/MenuWidgets.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(game::InterstitialOnArrival)

namespace game {

namespace {

bool g_interstitialDue = false;

void AddAdvertsAndGift(engine::Scene& scene, const menu::MainMenuParts& parts) {
    if (engine::GameObject* adverts = parts.adverts) {
        // Hidden before anything in it starts: the canvas starts before the menu's controller, so
        // the banner would have asked for its advert before the controller's start hides it.
        if (engine::Preferences::GetInt("ads") == 1) adverts->SetActive(false);
        adverts->AddComponent<banner>();
        adverts->AddComponent<ReklamInterstitial>();
        if (g_interstitialDue) {
            g_interstitialDue = false;
            adverts->AddComponent<InterstitialOnArrival>();
        }
    }
    if (!parts.canvas || !parts.manager) return;
    // The gift pays the garage's wallet; the menu shows the racing currency, so its wallet has no
    // label and the button says where the money goes.
    auto* wallet = parts.manager->AddComponent<T_Money>();
    menu::MenuWidgets w{scene};
    engine::Button* gift =
        w.Button("GiftButton", parts.canvas, {0.5f, 0.5f}, {-400, -104}, {300, 76}, "GARAGE GIFT", 26);
    auto* daily = gift->gameObject()->AddComponent<DailyRewardads>();
    daily->button = gift;
    daily->parasistemi = wallet;
    daily->GiftTimer = w.Label("GiftTimer", parts.canvas, {0.5f, 0.5f}, {-400, -160}, {300, 30}, 22,
                               engine::TextAnchor::MiddleCenter, "", menu::kDimTextColor);
    auto* chime = gift->gameObject()->AddComponent<engine::AudioSource>();
    chime->clip = engine::SoundSynth::CoinBlip();
    chime->playOnAwake = false;
    daily->ses = chime;
    engine::Ref<DailyRewardads> dailyRef = daily;
    gift->onClick.AddListener([dailyRef] {
        if (DailyRewardads* d = dailyRef.get()) d->GiftClick();
    });
}

const bool g_registered = [] {
    menu::AddMainMenuExtra(AddAdvertsAndGift);
    return true;
}();

}  // namespace

void ShowInterstitialOnNextMenu() {
    g_interstitialDue = true;
}

bool InterstitialDueOnNextMenu() {
    return g_interstitialDue;
}

void InterstitialOnArrival::Start() {
    if (auto* interstitial = GetComponent<ReklamInterstitial>()) interstitial->ReklamAc(true);
}

}  // namespace game
