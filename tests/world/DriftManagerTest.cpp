// The free-ride drift score: scoring per frame, the growing factor, banking, the modes' gauges and
// delay, road detection, walls, and the wallet saves that must not lose other payments.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "garage/Wallet.h"
#include "platform/carphysics/DrivingBehaviour.h"
#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/Preferences.h"
#include "world/DriftCollision.h"
#include "world/DriftManager.h"

namespace {

using engine::Preferences;

// Builds a free-ride scene with the manager and its whole gauge panel, then plays the car's part
// frame by frame. A frame lasts 1/60 s, and a scoring frame adds the speed in km/h divided by 100,
// which is where the expected numbers in the tests come from.
struct DriftManagerTest : ::testing::Test {
    engine::Engine eng{engine::EngineOptions{.headless = true}};
    DriftManager* dm = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Text *score = nullptr, *total = nullptr, *factor = nullptr, *para = nullptr;
    engine::Slider* heat = nullptr;
    engine::Image *heatFill = nullptr, *delayBar = nullptr;
    engine::GameObject* damage = nullptr;

    // Preferences outlive the engine object, so they are wiped on both sides of a test to keep
    // balances from leaking between tests.
    void SetUp() override { Preferences::DeleteAll(); }
    void TearDown() override { Preferences::DeleteAll(); }

    engine::GameObject* Ui(const char* name) {
        engine::GameObject* go = eng.scene().CreateGameObject(name);
        go->AddComponent<engine::RectTransform>();
        return go;
    }
    // The balance goes in before the scene exists because the manager takes its starting total
    // from the wallet. Calling Open again gives a new scene and manager, so one test can run
    // several cases from a score of zero.
    void Open(DriftMode mode, int balance = 1000) {
        Preferences::SetInt(garage::kWalletKey, balance);
        eng.NewScene("FreeRide");
        panel = Ui("DriftPanel");
        // Starts hidden, so a visible panel later proves that the manager opened it.
        panel->SetActive(false);
        score = Ui("Score")->AddComponent<engine::Text>();
        total = Ui("Total")->AddComponent<engine::Text>();
        factor = Ui("Factor")->AddComponent<engine::Text>();
        para = Ui("Para")->AddComponent<engine::Text>();
        heat = Ui("Heat")->AddComponent<engine::Slider>();
        heatFill = Ui("HeatFill")->AddComponent<engine::Image>();
        delayBar = Ui("Delay")->AddComponent<engine::Image>();
        damage = Ui("Damage");
        dm = eng.scene().CreateGameObject("DriftManager")->AddComponent<DriftManager>();
        dm->driftMode = mode;
        dm->driftScoreMenu = panel;
        dm->driftScoreText = score;
        dm->totalDriftScoreText = total;
        dm->driftFactorText = factor;
        dm->para = para;
        dm->healthSlider = heat;
        dm->healthSliderImage = heatFill;
        dm->delaySliderImage = delayBar;
        dm->damageIcon = damage;
        dm->totalMoneyKey = garage::kWalletKey;
        // The first frame runs after the references are assigned, so the manager starts with its
        // complete set of gauges.
        eng.RunFrame();
    }
    // Frames as the car makes them: a report every frame, a start or stop every step.
    void Slide(int frames, float kmh, bool sliding = true) {
        for (int i = 0; i < frames; ++i) {
            // The report comes before the start or stop, and both before the frame, so the frame
            // works with this frame's speed and state.
            dm->ReportCar(kmh, sliding);
            if (sliding)
                dm->StartDrfit();
            else
                dm->StopDrift();
            eng.RunFrame();
        }
    }
};

TEST_F(DriftManagerTest, NormalModeBanksAThreeAndAHalfSecondSlideAt80AsFiveTimes168) {
    Open(DriftMode::Normal);
    Slide(210, 80);
    // 210 frames of 0.8 points each.
    EXPECT_NEAR(dm->driftScore, 168, 0.01);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(score->text, "168");
    // A second of grace after the slide; the factor has risen at 1, 2, 3 and 4 s to 5.
    Slide(70, 80, false);
    EXPECT_FALSE(dm->isDrifting);
    EXPECT_FALSE(panel->activeSelf());
    // The 3.5 s slide and the second of grace make a drift of 4.5 s, long enough for four rises of
    // the factor. 168 times 5 is 840.
    EXPECT_NEAR(dm->totalDriftScore, 1000 + 840, 0.5);
    // Back to 1 so that the next drift does not inherit the multiplier.
    EXPECT_EQ(dm->driftFactor, 1);
    EXPECT_EQ(total->text, "1,840");
}

TEST_F(DriftManagerTest, NormalModeNeedsFiftyKmh) {
    // The limit itself counts: 50 scores half a point a frame, 49.9 nothing.
    const std::pair<float, float> cases[] = {{40, 0}, {49.9f, 0}, {50, 0.5f}, {60, 0.6f}};
    for (const auto& [kmh, perFrame] : cases) {
        SCOPED_TRACE(kmh);
        Open(DriftMode::Normal);
        Slide(10, kmh);
        EXPECT_NEAR(dm->driftScore, 10 * perFrame, 1e-3);
        EXPECT_EQ(panel->activeSelf(), perFrame > 0);
    }
}

TEST_F(DriftManagerTest, ABankedTotalOfZeroShowsAnEmptyLabel) {
    Open(DriftMode::Power, 0);  // scores at any speed
    Slide(5, 0);
    // A marker text, so the empty label must have been written when the drift was banked and is
    // not just left from the start.
    total->text = "x";
    Slide(70, 0, false);
    EXPECT_EQ(dm->totalDriftScore, 0);
    EXPECT_EQ(total->text, "");
}

TEST_F(DriftManagerTest, DelayModeAt100ScoresAfterHalfASecond) {
    Open(DriftMode::Delay);
    EXPECT_FALSE(heat->gameObject()->activeSelf());
    Slide(1, 100);
    EXPECT_TRUE(delayBar->gameObject()->activeSelf()) << "shown while a drift runs";
    Slide(28, 100);
    // 29 frames are 0.48 s, just short of the delay; the two that follow bring it to 0.52 s.
    EXPECT_FALSE(dm->canDrift);
    EXPECT_EQ(dm->driftScore, 0);
    Slide(2, 100);
    EXPECT_TRUE(dm->canDrift);
    Slide(10, 100);
    // Ten frames are worth a point each; the bound leaves room for one of them going by before
    // scoring begins.
    EXPECT_GT(dm->driftScore, 8.9f);
    // The drift ends: the bar is full and hidden again, the delay starts over.
    Slide(70, 100, false);
    // A drift that has ended must wait out the full delay again, even though the speed never
    // dropped.
    EXPECT_FALSE(dm->canDrift);
    EXPECT_FLOAT_EQ(delayBar->fillAmount(), 1);
    EXPECT_FALSE(delayBar->gameObject()->activeSelf());
}

TEST_F(DriftManagerTest, PowerModesHeatUpWhileSlidingAndWarnAboveNinetyPercent) {
    for (DriftMode mode : {DriftMode::Power, DriftMode::DelayPower}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Open(mode);
        // The manager's limit and the slider's range are separate values and have to agree, or the
        // slider would cap the heat at a different point.
        dm->maxHealth = 100;
        heat->SetMaxValue(100);
        EXPECT_TRUE(heat->gameObject()->activeSelf());
        Slide(200, 100);
        EXPECT_EQ(heat->value(), 100) << "capped at full heat";
        Slide(1, 100);
        EXPECT_TRUE(damage->activeSelf());
        EXPECT_EQ(heatFill->color, engine::Color::red());
        // 13 frames take the heat from 100 to 87, just under the 90 percent mark where red gives
        // way to yellow.
        Slide(13, 100, false);  // cools by one a frame
        EXPECT_LT(heat->value(), 90);
        EXPECT_EQ(heatFill->color, engine::Color::yellow());
        // More frames than there is heat left, which shows that cooling stops at 0 instead of
        // going negative.
        Slide(100, 0, false);
        EXPECT_EQ(heat->value(), 0);
        EXPECT_EQ(heatFill->color, engine::Color::green());
        EXPECT_FALSE(damage->activeSelf());
    }
}

TEST_F(DriftManagerTest, AWallZeroesTheRunningDriftWhichCountsOnFromZero) {
    Open(DriftMode::Normal);
    engine::GameObject* car = eng.scene().CreateGameObject("Car");
    auto* hit = car->AddComponent<DriftCollision>();
    eng.RunFrame();
    // Nobody assigned the manager here; the collision component looked it up during the frame
    // above.
    ASSERT_EQ(hit->manager.get(), dm);
    Slide(60, 100);
    ASSERT_GT(dm->driftScore, 50);
    engine::GameObject* kerb = eng.scene().CreateGameObject("Kerb");
    kerb->tag = "Kerb";
    // HitObject is called directly, so the outcome depends on the tag alone and no physics contact
    // is needed.
    hit->HitObject(*kerb);
    EXPECT_GT(dm->driftScore, 50) << "only walls";
    engine::GameObject* wall = eng.scene().CreateGameObject("Wall");
    wall->tag = "Wall";
    hit->HitObject(*wall);
    EXPECT_EQ(dm->driftScore, 0);
    // The wall clears the points but does not end the drift, so ten more frames at one point each
    // give 10 without a new start.
    Slide(10, 100);
    EXPECT_NEAR(dm->driftScore, 10, 1e-3);
    EXPECT_TRUE(dm->isDrifting);
}

TEST_F(DriftManagerTest, SavesAddTheBankedDriftToTheWalletWithoutLosingOtherPayments) {
    Open(DriftMode::Normal, 1000);
    Slide(100, 100);        // 100 points, factor 2 after 1 s
    Slide(70, 100, false);  // banked
    // The manager's total includes the opening balance, so that is taken off to leave what the
    // drift earned.
    const float banked = dm->totalDriftScore - 1000;
    ASSERT_GT(banked, 150);
    // A toll and a fuel purchase meanwhile, straight into the wallet.
    Preferences::SetInt(garage::kWalletKey, Preferences::GetInt(garage::kWalletKey) - 550);
    // Slightly longer than the three seconds between saves, so at least one save falls inside.
    eng.RunSeconds(3.1f);
    // With 300 banked this is 750. Writing back the manager's own total instead of adding the
    // difference would give 1300 and undo the 550 spent.
    const int expected = 1000 - 550 + static_cast<int>(banked);
    EXPECT_EQ(Preferences::GetInt(garage::kWalletKey), expected);
    EXPECT_EQ(Preferences::GetInt(DriftManager::kTotalScoresKey), expected);
    EXPECT_EQ(para->text, std::to_string(expected));
    // Nothing new banked: later saves leave the wallet as it is.
    Preferences::SetInt(garage::kWalletKey, expected + 150);
    // Another save passes with nothing to add. If it wrote a remembered balance, the extra 150
    // would vanish.
    eng.RunSeconds(3.1f);
    EXPECT_EQ(Preferences::GetInt(garage::kWalletKey), expected + 150);
}

TEST_F(DriftManagerTest, LargeBalancesKeepEveryUnitThroughTheSaves) {
    // A float holds whole numbers exactly only up to 16,777,216: the wallet must not drift by the
    // rounding of a total kept as a float, neither at the start nor when others pay meanwhile.
    Open(DriftMode::Normal, 50'000'001);
    // At this size neighbouring floats are 4 apart, so 50,000,001 would come back as 50,000,000 if
    // a save passed it through one.
    eng.RunSeconds(3.1f);
    EXPECT_EQ(Preferences::GetInt(garage::kWalletKey), 50'000'001);
    Preferences::SetInt(garage::kWalletKey, 50'000'001 + 150'003);  // a gift meanwhile
    Slide(100, 100);
    Slide(70, 100, false);
    // 100 points; the drift ends a second after the slide, at 2.7 s, with the factor at 3.
    const int drift = 300;
    eng.RunSeconds(3.1f);
    // 50,000,001 plus 150,003 plus 300 is 50,150,304, compared to the last unit.
    EXPECT_EQ(Preferences::GetInt(garage::kWalletKey), 50'000'001 + 150'003 + drift);
    const int after = Preferences::GetInt(garage::kWalletKey);
    // Three more saves with nothing banked would expose a small error that repeats with each save.
    for (int i = 0; i < 3; ++i) {
        eng.RunSeconds(3.1f);
        EXPECT_EQ(Preferences::GetInt(garage::kWalletKey), after);
    }
}

TEST_F(DriftManagerTest, ABankedDriftIsInTheWalletBeforeTheNextSave) {
    Open(DriftMode::Normal, 1000);
    Slide(100, 100);
    Slide(70, 100, false);  // banked at 2.7 s, before the save at 3 s
    // Guards the premise: if a regular save had already run, the next check could not tell payment
    // at banking from payment by the save.
    ASSERT_LT(engine::Time::time(), 3.0f);
    EXPECT_EQ(Preferences::GetInt(garage::kWalletKey), 1300);
    // The world is left at once: the drift stays paid.
    eng.NewScene("MainMenu");
    // Leaving the scene must neither drop the payment nor make it a second time.
    EXPECT_EQ(Preferences::GetInt(garage::kWalletKey), 1300);
}

TEST_F(DriftManagerTest, RoadDetectionScoresOnlyAboveRoad) {
    // Builds its own scene instead of using Open and wires just the panel, so the manager also has
    // to run here without its texts, sliders and images.
    for (const char* groundTag : {"Road", "Untagged"}) {
        SCOPED_TRACE(groundTag);
        Preferences::SetInt(garage::kWalletKey, 0);
        eng.NewScene("FreeRide");
        engine::GameObject* ground = eng.scene().CreateGameObject("Ground");
        ground->tag = groundTag;
        ground->AddComponent<engine::BoxCollider>()->size = {50, 1, 50};
        engine::GameObject* spot = eng.scene().CreateGameObject("Spot");
        // The box is 1 m thick around the origin, so its top is at y = 0.5 and the spot hangs 2.5
        // m above it.
        spot->transform()->SetPosition({0, 3, 0});
        panel = Ui("DriftPanel");
        panel->SetActive(false);
        dm = eng.scene().CreateGameObject("DriftManager")->AddComponent<DriftManager>();
        dm->driftScoreMenu = panel;
        dm->roadDetection = true;
        dm->raycastSpot = spot->transform();
        eng.RunFrame();
        Slide(30, 100);
        EXPECT_EQ(dm->isOnRoad, std::string(groundTag) == "Road");
        EXPECT_TRUE(panel->activeSelf()) << "the panel shows either way";
        Slide(10, 100);
        // Off the road the drift still runs, as the open panel shows, but its frames add no
        // points.
        if (dm->isOnRoad)
            EXPECT_GT(dm->driftScore, 9.9f);
        else
            EXPECT_EQ(dm->driftScore, 0);
    }
}

TEST_F(DriftManagerTest, DriftkontrolSelectsTheDriftPreset) {
    // The selection is shared by the whole process, so it is remembered here and put back at the
    // end. The checks use EXPECT, which carries on after a failure, so the last line is still
    // reached.
    const int before = carphysics::DrivingBehaviours::Selected();
    // Starts from another preset, so that finding 2 afterwards is the component's doing.
    carphysics::DrivingBehaviours::Select(0);
    eng.NewScene("FreeRide");
    eng.scene().CreateGameObject("Handling")->AddComponent<driftkontrol>();
    eng.RunFrame();
    EXPECT_EQ(carphysics::DrivingBehaviours::Selected(), 2);
    EXPECT_EQ(carphysics::DrivingBehaviours::Presets()[2].name, "Drift");
    carphysics::DrivingBehaviours::Select(before);
}

}  // namespace
