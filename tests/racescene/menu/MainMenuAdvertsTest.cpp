// The garage's economy as the main menu shows it: the banner at the top, the gift that pays the
// garage's wallet (and shares its clock with the garage's gift), and the interstitial that greets a
// player back from a race's results; with "ads" stored as 1 no advert shows.
#include "menu/MenuFixture.h"

#include "garage/AdOffers.h"
#include "garage/DailyGift.h"
#include "garage/Wallet.h"
#include "platform/ads/AdNetwork.h"

namespace {

using engine::Preferences;
using engine::ads::AdNetwork;
using menu_test::ShellTest;

struct MainMenuAdverts : ShellTest {
    void SetUp() override {
        ShellTest::SetUp();
        AdNetwork::Reset();
        engine::ads::NetworkBehaviour b;
        b.loadDelay = 0.2f;
        AdNetwork::SetBehaviour(b);
    }
    void TearDown() override {
        AdNetwork::Reset();
        ShellTest::TearDown();
    }
    void Run(float seconds) {
        eng.RunSeconds(seconds);
        AdNetwork::WaitForAnswers();
        eng.RunFrames(2);
    }
};

TEST_F(MainMenuAdverts, TheBannerShowsAtTheTopAndTheGiftPaysTheGaragesWallet) {
    ASSERT_TRUE(eng.LoadSceneNow("MainMenu"));
    Run(0.3f);
    EXPECT_NE(At("Advert Banner/Banner"), nullptr) << "the banner shows once loaded";
    EXPECT_NE(At("MainMenuCanvas/Adverts")->GetComponent<ReklamInterstitial>(), nullptr);
    EXPECT_EQ(AdNetwork::shownKind(), "") << "no interstitial on a plain visit";

    EXPECT_EQ(Text("MainMenuCanvas/GiftTimer"), "Ready!");
    Tap("MainMenuCanvas/GiftButton");
    eng.RunFrame();
    EXPECT_EQ(Preferences::GetInt(garage::kWalletKey), 50000);
    EXPECT_FALSE(Widget<engine::Button>("MainMenuCanvas/GiftButton")->interactable);
    EXPECT_EQ(Text("MainMenuCanvas/GiftTimer"), "00 m 30 s ");

    // The garage's gift waits on the same clock: no second gift there.
    ASSERT_TRUE(eng.LoadSceneNow("garaj"));
    eng.RunFrame();
    EXPECT_FALSE(Widget<engine::Button>("GarageCanvas/BottomBar/GiftButton")->interactable);
}

TEST_F(MainMenuAdverts, BackFromTheResultsAnInterstitialGreetsThePlayerOnce) {
    ASSERT_TRUE(eng.LoadSceneNow("CoastCircuit"));
    eng.RunFrame();
    At("RaceHud/Canvas/RaceCompletePanel")->SetActive(true);  // as at the end of a race
    Tap("RaceHud/Canvas/RaceCompletePanel/ExitButton");
    for (int frame = 0; frame < 300 && scene().name() != "MainMenu"; ++frame) eng.RunFrame();  // the fade out
    ASSERT_EQ(scene().name(), "MainMenu");
    EXPECT_EQ(AdNetwork::shownKind(), "") << "it waits for its advert to load";
    Run(0.3f);
    EXPECT_EQ(AdNetwork::shownKind(), "interstitial");
    AdNetwork::CloseShown();
    eng.RunFrame();
    EXPECT_EQ(AdNetwork::shownKind(), "");

    // A later visit from elsewhere shows none.
    ASSERT_TRUE(eng.LoadSceneNow("MainMenu"));
    Run(0.3f);
    EXPECT_EQ(AdNetwork::shownKind(), "");
}

TEST_F(MainMenuAdverts, NoAdvertsHidesTheContainerButKeepsTheGift) {
    Preferences::SetInt("ads", 1);
    ASSERT_TRUE(eng.LoadSceneNow("MainMenu"));
    Run(0.3f);
    EXPECT_FALSE(At("MainMenuCanvas/Adverts")->activeSelf());
    EXPECT_EQ(At("Advert Banner"), nullptr);
    Tap("MainMenuCanvas/GiftButton");
    EXPECT_EQ(Preferences::GetInt(garage::kWalletKey), 50000);
}

}  // namespace
