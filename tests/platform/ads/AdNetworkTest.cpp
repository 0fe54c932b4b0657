/*
 * Exercises interstitial, rewarded video and banner adverts against a network whose delays and
 * outcomes are set by the tests. The fixture resets the network's static state, sets a load delay
 * of 0.5 s and a video length of 2 s, and creates an owner whose lifetime bounds the event
 * subscriptions. The tests request a load, let game time pass through Run, and then check the
 * advert's state, the handlers' counters and the panels found in the scene.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/ads/AdNetwork.h"
#include "platform/core/Core.h"
#include "platform/widgets/Button.h"

namespace {

using namespace engine::ads;

struct AdNetworkTest : ::testing::Test {
    engine::Engine eng{engine::EngineOptions{.headless = true, .headlessDelta = 0.02f}};
    engine::GameObject* owner = nullptr;

    void SetUp() override {
        AdNetwork::Reset();
        NetworkBehaviour b;
        b.loadDelay = 0.5f;
        b.videoLength = 2;
        AdNetwork::SetBehaviour(b);
        eng.NewScene("Ads");
        owner = eng.scene().CreateGameObject("Owner");
    }
    void TearDown() override { AdNetwork::Reset(); }
    // Runs frames for `seconds`, then lets the network's thread answer and hands the answers over.
    void Run(float seconds) {
        // The order matters: the clock must pass the delay before the network's thread can answer,
        // the wait removes the race with that thread, and the last frame delivers the answers.
        // That frame adds 0.02 s, so Run(0.3f) covers about 0.32 s.
        eng.RunSeconds(seconds);
        AdNetwork::WaitForAnswers();
        eng.RunFrame();
    }
    // A subscription needs a component as its owner, and the transform saves adding one for the
    // purpose.
    engine::Component* Owner() { return owner->transform(); }
};

TEST_F(AdNetworkTest, RequestsAnswerAfterTheirDelayOnTheMainThreadOrFail) {
    for (bool fail : {false, true}) {
        AdNetwork::behaviour().failLoads = fail;
        InterstitialAd ad("unit");
        int loaded = 0, failed = 0;
        std::thread::id answeredOn;
        ad.OnAdLoaded.Subscribe(Owner(), [&] {
            ++loaded;
            answeredOn = std::this_thread::get_id();
        });
        ad.OnAdFailedToLoad.Subscribe(Owner(), [&] { ++failed; });
        ad.LoadAd(AdRequest{});
        // About 0.32 s have passed here, short of the 0.5 s delay; the second Run brings the total
        // to about 0.74 s.
        Run(0.3f);
        EXPECT_FALSE(ad.IsLoaded()) << "still on its way";
        EXPECT_EQ(loaded + failed, 0);
        Run(0.4f);
        EXPECT_EQ(ad.IsLoaded(), !fail);
        EXPECT_EQ(loaded, fail ? 0 : 1);
        EXPECT_EQ(failed, fail ? 1 : 0);
        if (!fail) {
            EXPECT_EQ(answeredOn, std::this_thread::get_id()) << "answers reach the game on the main thread";
        }
    }
}

TEST_F(AdNetworkTest, InterstitialShowsAsAPanelOnceLoadedAndClosingTellsItsSubscribers) {
    InterstitialAd ad("unit");
    int closed = 0;
    ad.OnAdClosed.Subscribe(Owner(), [&] { ++closed; });
    ad.Show();
    EXPECT_EQ(AdNetwork::shownKind(), "") << "nothing loaded, nothing shown";
    ad.LoadAd(AdRequest{});
    Run(0.6f);
    ad.Show();
    EXPECT_EQ(AdNetwork::shownKind(), "interstitial");
    EXPECT_NE(eng.scene().FindPath("Advert Interstitial/Close"), nullptr);
    EXPECT_FALSE(ad.IsLoaded()) << "an advert shows once";
    // Press closes the advert and raises the event within the call, so no frame is needed before
    // the checks.
    eng.scene().FindPath("Advert Interstitial/Close")->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(AdNetwork::shownKind(), "");
}

TEST_F(AdNetworkTest, TheSharedVideoPaysEverySubscriberOnlyWhenWatchedToTheEnd) {
    RewardBasedVideoAd& video = RewardBasedVideoAd::Instance();
    struct Case {
        bool watch;
        int rewards;  // per subscriber
    };
    for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
        AdNetwork::behaviour().watchToEnd = c.watch;
        int rewardedA = 0, rewardedB = 0, closed = 0;
        int a = video.OnAdRewarded.Subscribe(Owner(), [&](const Reward&) { ++rewardedA; });
        int b = video.OnAdRewarded.Subscribe(Owner(), [&](const Reward&) { ++rewardedB; });
        int k = video.OnAdClosed.Subscribe(Owner(), [&] { ++closed; });
        video.LoadAd(AdRequest{}, "rewarded");
        Run(0.6f);
        ASSERT_TRUE(video.IsLoaded());
        video.Show();
        EXPECT_EQ(AdNetwork::shownKind(), "rewarded");
        // This stops about 1.02 s into the 2 s video; the next Run takes it to about 2.24 s, past
        // the end.
        Run(1.0f);
        EXPECT_EQ(rewardedA, 0) << "halfway: nothing yet";
        Run(1.2f);
        EXPECT_EQ(rewardedA, c.rewards);
        EXPECT_EQ(rewardedB, c.rewards) << "two offers share one video";
        AdNetwork::CloseShown();
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(rewardedA, c.rewards) << "closing pays nothing";
        // The video object is shared and outlives this pass, while the handlers hold references to
        // its local counters. Left subscribed, they would write to dead variables the next time an
        // event is raised.
        video.OnAdRewarded.Unsubscribe(a);
        video.OnAdRewarded.Unsubscribe(b);
        video.OnAdClosed.Unsubscribe(k);
    }
}

TEST_F(AdNetworkTest, HandlersOfAnEndedSceneAreNotCalled) {
    RewardBasedVideoAd& video = RewardBasedVideoAd::Instance();
    int heard = 0;
    video.OnAdClosed.Subscribe(Owner(), [&] { ++heard; });
    EXPECT_EQ(video.OnAdClosed.handlerCount(), 1);
    // This destroys the owner too, so the fixture's pointer must not be used afterwards.
    eng.NewScene("Next");  // the owner's scene ends
    video.OnAdClosed.Raise();
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(video.OnAdClosed.handlerCount(), 0);
}

TEST_F(AdNetworkTest, ABannerShowsAtTheTopOnceLoadedUntilHidden) {
    BannerView b("unit", AdSize::Banner, AdPosition::Top);
    b.LoadAd(AdRequest{});  // no Show: a loaded banner shows by itself
    Run(0.1f);
    EXPECT_EQ(eng.scene().FindPath("Advert Banner"), nullptr) << "not loaded yet";
    Run(0.5f);
    EXPECT_TRUE(b.isVisible());
    EXPECT_NE(eng.scene().FindPath("Advert Banner/Banner"), nullptr);
    b.Hide();
    eng.RunFrame();
    EXPECT_FALSE(b.isVisible());
    EXPECT_EQ(eng.scene().FindPath("Advert Banner"), nullptr);
    // No new load is asked for: the banner is back after a single 0.02 s frame, far less than the
    // load delay.
    b.Show();
    eng.RunFrame();
    EXPECT_NE(eng.scene().FindPath("Advert Banner/Banner"), nullptr);
}

}  // namespace
