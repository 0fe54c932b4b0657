// The level flow's scripts on their own: the result screen's level keys, the elapsed-time label,
// the start countdown and the barrier, the vehicle carousel, the level choice, the career screen
// and where upgrades apply.
#include <gtest/gtest.h>

#include <string>

#include "levels/LevelLoader.h"
#include "levels/LevelUpgrades.h"
#include "levels/Statistics.h"
#include "levels/Success.h"
#include "levels/Timer.h"
#include "levels/UpgradeLoader.h"
#include "levels/aracsec.h"
#include "levels/asdasd.h"
#include "levels/baslat.h"
#include "levels/kapat.h"
#include "levels/odulsure.h"
#include "platform/store/Preferences.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::GameObject;
using engine::Preferences;

// Each test builds by hand only the objects its script needs, connects the script's fields, then
// runs frames of 0.02 s or calls the script's methods directly. Results are read back from the
// stored preferences, the active flags of objects and the text of labels. Preferences and the time
// scale are reached through static calls and outlive a single world, so both are reset before each
// test and again after it. Fields have to be filled before the first frame, because several
// scripts do their work at the start.
struct LevelFlowTest : ::testing::Test {
    testing_support::HeadlessWorld world{engine::EngineOptions{.headless = true, .headlessDelta = 0.02f}};
    void SetUp() override {
        Preferences::DeleteAll();
        engine::Time::SetTimeScale(1);
    }
    void TearDown() override {
        Preferences::DeleteAll();
        engine::Time::SetTimeScale(1);
    }
    engine::Text* Label(const std::string& name) {
        GameObject* go = world.Create(name);
        // The label gets its RectTransform before the Text, and the Text is returned so a test can
        // assign it to a script and read it later.
        go->AddComponent<engine::RectTransform>();
        return go->AddComponent<engine::Text>();
    }
    // The vehicle carousel over five entries; the first is on at the start when `firstOn` says so,
    // the rest off (the scene's own state).
    aracsec* Carousel(GameObject* (&e)[5], bool firstOn) {
        // Fills the caller's array as well as the component, so a test can check every entry by
        // index. The array is taken by reference to exactly five elements, matching the five
        // fields set below.
        auto* c = world.Create("Carousel")->AddComponent<aracsec>();
        for (int i = 0; i < 5; ++i) {
            e[i] = world.Create("Entry" + std::to_string(i));
            e[i]->SetActive(firstOn && i == 0);
        }
        c->bir = e[0];
        c->iki = e[1];
        c->uc = e[2];
        c->dort = e[3];
        c->bes = e[4];
        return c;
    }
};

TEST_F(LevelFlowTest, ContinueOnLevelThreeStoresFourAndFourAndReloadsTheScene) {
    // The scene is named before the script exists, so the reload asked for by Continue() finds a
    // scene called "Levels".
    world.engine().NewScene("Levels");
    Preferences::SetInt("TruckLevelID", 3);
    Preferences::SetInt("TruckLevelNum", 3);
    auto* s = world.Create("Result")->AddComponent<Success>();
    world.Frame();
    // The finished level is also the furthest open one, so both keys move: 3 and 3 become 4 and 4.
    // The next test covers the case where only the first key moves.
    s->Continue();
    EXPECT_EQ(Preferences::GetInt("TruckLevelID"), 4);
    EXPECT_EQ(Preferences::GetInt("TruckLevelNum"), 4);
}

// Replaying level 2 with seven levels open moves on to level 3, but the count of open levels must
// stay at 7. Otherwise replaying an early level would lock the later ones again.
TEST_F(LevelFlowTest, ContinueAfterAnEarlierLevelOpensNothingNew) {
    Preferences::SetInt("TruckLevelID", 2);
    Preferences::SetInt("TruckLevelNum", 7);
    auto* s = world.Create("Result")->AddComponent<Success>();
    s->Continue();
    EXPECT_EQ(Preferences::GetInt("TruckLevelID"), 3);
    EXPECT_EQ(Preferences::GetInt("TruckLevelNum"), 7);
}

// Both keys drop by ten, each with its own floor: 0 for "TruckLevelID" and 1 for "TruckLevelNum".
// So 14 and 15 give 4 and 5, while 3 and 4 would give -7 and -6 and are held at 0 and 1. Negative
// stored values are lifted to the same floors.
TEST_F(LevelFlowTest, ContinuesonGoesTenBackButNeverBelowTheFirstLevel) {
    struct Case {
        int id, num, wantId, wantNum;
    };
    const Case cases[] = {{14, 15, 4, 5}, {3, 4, 0, 1}, {0, 1, 0, 1}, {-5, -3, 0, 1}};
    // One component serves all rows, so Continueson() has to work from the keys as stored at each
    // call.
    auto* s = world.Create("Result")->AddComponent<Success>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Preferences::SetInt("TruckLevelID", c.id);
        Preferences::SetInt("TruckLevelNum", c.num);
        s->Continueson();
        EXPECT_EQ(Preferences::GetInt("TruckLevelID"), c.wantId);
        EXPECT_EQ(Preferences::GetInt("TruckLevelNum"), c.wantNum);
    }
}

TEST_F(LevelFlowTest, ResultScreenPausesTogglesTheHelperAndWritesLoading) {
    GameObject* m = world.Create("Manager");
    // The tag and the manager component are in place before the first frame, when the result
    // screen looks its manager up.
    m->tag = "Manager";
    auto* pm = m->AddComponent<ParkingManager>();
    GameObject* helper = world.Create("Helper");
    pm->Helper = helper;
    auto* s = world.Create("Result")->AddComponent<Success>();
    s->LoadingTXT = Label("Loading");
    world.Frames(2);
    // An ASSERT, since the helper calls below work through this manager and would mean nothing
    // without it.
    ASSERT_EQ(s->manager.get(), pm);
    // The helper was created active, so being off here shows that it is hidden once the scene has
    // started. The two calls below then turn it on and off again.
    EXPECT_FALSE(helper->activeSelf());
    s->ActiveHelper();
    EXPECT_TRUE(helper->activeSelf());
    s->ActiveHelper();
    EXPECT_FALSE(helper->activeSelf());
    // Pausing works on the global time scale, 0 for stopped and 1 for running.
    s->durdur();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    s->devam();
    EXPECT_EQ(engine::Time::timeScale(), 1);
    s->Retry();
    EXPECT_EQ(s->LoadingTXT->text, "Loading...");
}

// The text is built from minutes, seconds and hundredths: 65.5 s is one minute, five seconds and
// 50 hundredths. Minutes don't roll over into hours, so 6000 s reads as 100 minutes. The fractions
// .5 and .25 are exact in binary, which keeps the hundredths free of rounding.
TEST_F(LevelFlowTest, TimerShowsMinutesSecondsAndHundredths) {
    EXPECT_EQ(Timer::Text(65.5f), "01 : 05 : 50");
    EXPECT_EQ(Timer::Text(0), "00 : 00 : 00");
    EXPECT_EQ(Timer::Text(3599.25f), "59 : 59 : 25");
    EXPECT_EQ(Timer::Text(6000), "100 : 00 : 00");
    auto* t = world.Create("Timer")->AddComponent<Timer>();
    t->timerLabel = Label("Label");
    world.Frame();
    world.Seconds(65.5f);
    // 65.5 s is 3275 frames of 0.02 s. The tolerance leaves room for one frame more or less and a
    // little summing error, and 65.5 lies half a second from the nearest whole second, so the
    // minutes and seconds below can't tip over.
    EXPECT_NEAR(t->timecount, 65.5f, 0.03f);
    EXPECT_EQ(t->minutes, 1);
    EXPECT_EQ(t->seconds, 5);
}

TEST_F(LevelFlowTest, CountdownShowsOneTwoThreeASecondApartAndReleasesAtFour) {
    GameObject *bir = world.Create("1"), *iki = world.Create("2"), *uc = world.Create("3"),
               *go = world.Create("GO");
    GameObject* panel = world.Create("Panel");
    // Six vehicles, one more than the countdown releases, so the check at the end can tell "the
    // first five" from "all of them".
    GameObject* cars[6];
    auto* b = world.Create("Countdown")->AddComponent<baslat>();
    for (GameObject* g : {bir, iki, uc, go}) g->SetActive(false);
    for (int i = 0; i < 6; ++i) {
        cars[i] = world.Create("Car" + std::to_string(i));
        cars[i]->SetActive(false);
        b->arabalar.emplace_back(cars[i]);
    }
    b->bir = bir;
    b->iki = iki;
    b->uc = uc;
    b->go = go;
    b->panel = panel;
    world.Frame();
    // The checks fall about 0.1 s after each whole second: nothing at 0.9 s, the first sign at
    // 1.1, the second at 2.1, the third at 3.1 and the last at 4.1. That margin keeps them clear
    // of the frame on which a sign changes.
    world.Seconds(0.9f);
    EXPECT_FALSE(bir->activeSelf());
    world.Seconds(0.2f);
    EXPECT_TRUE(bir->activeSelf());
    world.Seconds(1);
    EXPECT_FALSE(bir->activeSelf());
    EXPECT_TRUE(iki->activeSelf());
    world.Seconds(1);
    EXPECT_FALSE(iki->activeSelf());
    EXPECT_TRUE(uc->activeSelf());
    // During the third sign the vehicles are still off and the panel still on; both change only
    // together with the last sign.
    EXPECT_FALSE(cars[0]->activeSelf());
    EXPECT_TRUE(panel->activeSelf());
    world.Seconds(1);
    EXPECT_FALSE(uc->activeSelf());
    EXPECT_TRUE(go->activeSelf());
    // Entries 0 to 4 are switched on, and the sixth stays as it was.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(cars[i]->activeSelf(), i < 5) << i;
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(LevelFlowTest, TheBarrierGoesOnlyOnGo) {
    GameObject* barrier = world.Create("Barrier");
    auto* a = world.Create("Watch")->AddComponent<asdasd>();
    a->engel = barrier;
    a->sayi = Label("Count");
    // Near misses that must leave the barrier standing: without the exclamation mark, in lower
    // case, and with a leading space. The comparison is for the exact text, so rewording the label
    // would keep the barrier up.
    for (const char* text : {"3", "1", "GO", "go!", " GO!"}) {
        a->sayi->text = text;
        world.Frame();
        EXPECT_TRUE(barrier->activeSelf()) << text;
    }
    a->sayi->text = "GO!";
    world.Frame();
    EXPECT_FALSE(barrier->activeSelf());
}

TEST_F(LevelFlowTest, CarouselStepsForwardStoresAndStopsAtTheLastEntry) {
    // The stored number is the index of the entry to show, counted from 0, so 3 means the fourth
    // entry.
    Preferences::SetInt("TruckBilgi", 3);
    GameObject* e[5];
    aracsec* c = Carousel(e, true);
    world.Frame();
    EXPECT_TRUE(e[3]->activeSelf());
    EXPECT_TRUE(e[0]->activeSelf()) << "the others keep their state at start";
    // A step, unlike the start, sets all five entries, so the first one, still on from the scene,
    // goes off here.
    c->aracdegisileri();
    EXPECT_EQ(Preferences::GetInt("TruckBilgi"), 4);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(e[i]->activeSelf(), i == 4) << i;
    // At the last entry the stored value and the index part: 5 is written to the key, while `sayi`
    // is held at 4 and the last entry stays on. The next test starts from that stored 5.
    c->aracdegisileri();
    EXPECT_EQ(Preferences::GetInt("TruckBilgi"), 5) << "stored as written";
    EXPECT_EQ(c->sayi, 4);
    EXPECT_TRUE(e[4]->activeSelf());
    c->aracdegisgeri();
    EXPECT_EQ(c->sayi, 3);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(e[i]->activeSelf(), i == 3) << i;
    EXPECT_EQ(Preferences::GetInt("TruckBilgi"), 5) << "a step back stores nothing";
    // Five steps back from index 3 are two more than needed, so the index has to stop at 0 instead
    // of going negative.
    for (int i = 0; i < 5; ++i) c->aracdegisgeri();
    EXPECT_EQ(c->sayi, 0);
    EXPECT_TRUE(e[0]->activeSelf());
}

// A stored 5 is one past the last index. At the start no entry matches it and all stay off; a step
// back goes from 5 to 4 and brings up the last entry.
TEST_F(LevelFlowTest, CarouselAtFiveShowsNothingUntilTheFirstStep) {
    Preferences::SetInt("TruckBilgi", 5);
    GameObject* e[5];
    aracsec* c = Carousel(e, false);
    world.Frame();
    for (GameObject* g : e) EXPECT_FALSE(g->activeSelf());
    c->aracdegisgeri();
    EXPECT_TRUE(e[4]->activeSelf());
}

TEST_F(LevelFlowTest, LevelLoaderShowsTheStoredLevelOnly) {
    // Pairs of stored level and the index expected on, with -1 for none. With five levels the
    // valid indices are 0 to 4, so 4 and 5 test the upper edge and -1 the lower.
    const std::pair<int, int> cases[] = {{0, 0}, {4, 4}, {5, -1}, {-1, -1}};
    for (auto [id, shown] : cases) {
        SCOPED_TRACE(id);
        Preferences::SetInt("TruckLevelID", id);
        // A new scene for each row keeps the previous row's levels and loader out of the way.
        world.engine().NewScene("Levels");
        auto* loader = world.Create("Loader")->AddComponent<LevelLoader>();
        for (int i = 0; i < 5; ++i) loader->Levels.emplace_back(world.Create("Level" + std::to_string(i)));
        loader->Awake();  // as at the scene's creation, with its list filled
        for (int i = 0; i < 5; ++i) EXPECT_EQ(loader->Levels[i]->activeSelf(), i == shown) << i;
    }
}

TEST_F(LevelFlowTest, StatisticsShowTheCareer) {
    // The stored numbers all differ, so a label wired to the wrong key shows up as a wrong value.
    Preferences::SetInt("TotalPassed", 7);
    Preferences::SetInt("TotalFailed", 2);
    Preferences::SetInt("PassedLevels", 5);
    Preferences::SetInt("TotalCollisions", 13);
    Preferences::SetInt("Coins", 1250);
    Preferences::SetInt("LevelXP", 12);
    auto* st = world.Create("Stats")->AddComponent<Statistics>();
    st->TotalPassed = Label("P");
    st->TotalFailed = Label("F");
    st->PassedLevels = Label("L");
    st->TotalCollisions = Label("C");
    st->TotalScores = Label("S");
    st->levelXpTXT = Label("X");
    GameObject* sliderGo = world.Create("Slider");
    sliderGo->AddComponent<engine::RectTransform>();
    auto* slider = sliderGo->AddComponent<engine::Slider>();
    // The maximum is set below the stored 12 points, so the slider holds 10. The label repeats the
    // slider's value and not the stored one, hence "10".
    slider->SetMaxValue(10);
    st->levelXP = slider;
    world.Frame();
    EXPECT_EQ(st->TotalPassed->text, "7");
    EXPECT_EQ(st->TotalFailed->text, "2");
    EXPECT_EQ(st->PassedLevels->text, "5");
    EXPECT_EQ(st->TotalCollisions->text, "13");
    EXPECT_EQ(st->TotalScores->text, "1250 $");
    EXPECT_EQ(slider->value(), 10) << "clamped to the slider's maximum";
    EXPECT_EQ(st->levelXpTXT->text, "10");
    // With room for all 12 points, loading again shows the full number, without a new frame or a
    // new component.
    slider->SetMaxValue(100);
    st->LoadState();
    EXPECT_EQ(st->levelXpTXT->text, "12");
}

TEST_F(LevelFlowTest, KapatHidesItsTargetAtStart) {
    GameObject* target = world.Create("Target");
    // The target is assigned in the same statement that adds the script, ahead of the first frame
    // in which it is hidden.
    world.Create("Closer")->AddComponent<kapat>()->hedef = target;
    world.Frame();
    EXPECT_FALSE(target->activeSelf());
}

TEST_F(LevelFlowTest, TheTimeOffersDebugButtonGivesFiveMinutesAndLeavesTheFailedPanel) {
    auto* pm = world.Create("Manager")->AddComponent<ParkingManager>();
    // One second on the clock makes the level fail within the 1.5 s run below.
    pm->minutes = 0;
    pm->seconds = 1;
    GameObject* failed = world.Create("Failed");
    pm->failMenu = failed;
    auto* offer = world.Create("Offer")->AddComponent<odulsure>();
    offer->failkapat = failed;
    world.Frame();
    // This manager carries no tag, unlike the one in the result screen test, and the offer still
    // has to find it.
    EXPECT_EQ(offer->park.get(), pm);
    pm->StartLevel();
    world.Seconds(1.5f);
    ASSERT_TRUE(pm->failed);
    offer->debugss();
    EXPECT_EQ(pm->minutes, 5);
    EXPECT_TRUE(failed->activeSelf()) << "without a video the panel stays";
    // The reward call is what hides the panel. It is made here with an empty reward, so hiding
    // doesn't depend on the reward's contents.
    offer->OyuncuyuOdullendir({});
    EXPECT_FALSE(failed->activeSelf());
}

// Upgrades: the stored levels pick the table entries in a driving scene, never in a menu or garage.
struct UpgradeCase {
    const char* scene;
    bool applies;
};
// Combines the fixture's world and resets with a parameter, so every scene name runs as a test of
// its own with fresh preferences.
class UpgradeScenes : public LevelFlowTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(UpgradeScenes, StoredLevelsPickTheTablesOnlyInDrivingScenes) {
    // The vehicle's number is the suffix of its upgrade keys: with "TruckID" 2 the loader reads
    // "Engine2", "Speed2" and "Brake2". Each stored level is then an index into its table.
    Preferences::SetInt("TruckID", 2);
    Preferences::SetInt("Engine2", 3);
    Preferences::SetInt("Speed2", 1);
    Preferences::SetInt("Brake2", 7);  // outside the table: left alone
    world.engine().NewScene(GetParam().scene);
    GameObject* go = world.Create("Truck");
    auto* car = go->AddComponent<VehicleController2017>();
    // A value set by hand, so the last check can tell "left alone" from "reset to a default". It
    // must hold in every scene.
    car->brakePower = 1234;
    go->AddComponent<UpgradeLoader>();
    world.Frame();
    const auto& t = levels::DefaultUpgrades();
    if (GetParam().applies) {
        EXPECT_EQ(car->enginePower, t.enginePower[3]);
        EXPECT_EQ(car->maxSpeed, t.maxSpeed[1]);
    } else {
        // A freshly built controller supplies the defaults, so this check keeps working when they
        // are tuned.
        EXPECT_EQ(car->enginePower, VehicleController2017{}.enginePower);
        EXPECT_EQ(car->maxSpeed, VehicleController2017{}.maxSpeed);
    }
    EXPECT_EQ(car->brakePower, 1234);
}

// The scene's name alone decides. "MyGarage" is shut out while "garaj" counts as a driving scene,
// so renaming a scene can switch its upgrades on or off.
INSTANTIATE_TEST_SUITE_P(Scenes, UpgradeScenes,
                         ::testing::Values(UpgradeCase{"Levels", true}, UpgradeCase{"MainMenu", false},
                                           UpgradeCase{"LevelMenu", false}, UpgradeCase{"MyGarage", false},
                                           UpgradeCase{"garaj", true}));

TEST_F(LevelFlowTest, BuyingAnUpgradeTakesItsPriceAndStopsAtTheTop) {
    const auto& prices = levels::DefaultUpgrades().price;
    // prices[1] is the cost of going from level 0 to level 1. One unit less must be refused, with
    // the level left at 0.
    Preferences::SetInt("TotalMoney", prices[1] - 1);
    EXPECT_FALSE(levels::BuyUpgrade(levels::UpgradeKind::Speed, 0, "TotalMoney"));
    EXPECT_EQ(Preferences::GetInt("Speed0"), 0);
    Preferences::SetInt("TotalMoney", 100000);
    int bought = 0;
    while (levels::BuyUpgrade(levels::UpgradeKind::Speed, 0, "TotalMoney")) ++bought;
    // Level 0 comes free, so a kind with n levels can be bought n - 1 times. The loop ends when
    // BuyUpgrade() refuses at the top; the 100000 has to cover all the steps, or it would end
    // early and fail here.
    EXPECT_EQ(bought, levels::UpgradeLevels(levels::UpgradeKind::Speed) - 1);
    int spent = 0;
    // The sum starts at index 1 because the entry for level 0 is never charged.
    for (size_t i = 1; i < prices.size(); ++i) spent += prices[i];
    EXPECT_EQ(Preferences::GetInt("TotalMoney"), 100000 - spent);
    EXPECT_EQ(Preferences::GetInt("Speed0"), bought);
    EXPECT_EQ(Preferences::GetInt("Engine0"), 0) << "one kind at a time";
}

}  // namespace
