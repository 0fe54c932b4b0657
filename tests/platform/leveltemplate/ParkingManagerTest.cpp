// The level manager: the countdown and its text, failing on time, passing, the career counters
// each end writes, five more minutes after a failure, and the bumps.
#include <gtest/gtest.h>

#include "platform/leveltemplate/ParkingManager.h"
#include "platform/store/Preferences.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::Preferences;

// Each test gets its own headless world, stepping 0.02 s a frame, with one manager wired to four
// bare panels and a timer label. The tests then call the manager directly and let time pass
// through the world.
struct ParkingManagerTest : ::testing::Test {
    testing_support::HeadlessWorld world{engine::EngineOptions{.headless = true, .headlessDelta = 0.02f}};
    ParkingManager* pm = nullptr;
    engine::GameObject *start = nullptr, *finish = nullptr, *fail = nullptr, *countdown = nullptr;
    engine::Text* timer = nullptr;

    void SetUp() override {
        // Preferences are reached through static calls and so outlive the fixture. They are wiped
        // before and after each test because the checks expect exact totals, such as 1 failure.
        Preferences::DeleteAll();
        start = world.Create("Start");
        finish = world.Create("Finish");
        fail = world.Create("Fail");
        countdown = world.Create("Countdown");
        engine::GameObject* label = world.Create("Timer", countdown->transform());
        label->AddComponent<engine::RectTransform>();
        timer = label->AddComponent<engine::Text>();
        engine::GameObject* go = world.Create("Manager");
        go->tag = "Manager";
        pm = go->AddComponent<ParkingManager>();
        pm->startPanel = start;
        pm->finishMenu = finish;
        pm->failMenu = fail;
        pm->countdownPanel = countdown;
        pm->timerText = timer;
        // One minute and five seconds gives 65 s on the clock, which is why waiting 66 s is enough
        // to fail the level.
        pm->minutes = 1;
        pm->seconds = 5;
        pm->levelReward = 150;
        pm->levelXP = 12;
        pm->walletKey = "TotalMoney";
        // The fields must be set before this first frame, since the tests expect the panels in
        // their waiting state as soon as SetUp returns.
        world.Frame();
    }
    void TearDown() override { Preferences::DeleteAll(); }
};

TEST_F(ParkingManagerTest, WaitsForTheStartThenCountsDownMinutesAndSeconds) {
    EXPECT_TRUE(start->activeSelf());
    EXPECT_FALSE(countdown->activeSelf());
    EXPECT_FALSE(finish->activeSelf());
    EXPECT_FALSE(fail->activeSelf());
    world.Seconds(2);
    EXPECT_EQ(timer->text, "01:05") << "no clock before the start";
    pm->StartLevel();
    EXPECT_FALSE(start->activeSelf());
    EXPECT_TRUE(countdown->activeSelf());
    // 65 - 5.5 leaves 59.5 s, so the minutes field is already 0 while the text, shown in whole
    // seconds, still reads 01:00.
    world.Seconds(5.5f);
    EXPECT_EQ(pm->minutes, 0) << "the minute rolled over";
    EXPECT_EQ(timer->text, "01:00");
    world.Seconds(30);
    EXPECT_EQ(timer->text, "00:30");
    EXPECT_EQ(ParkingManager::instance.get(), pm);
}

TEST_F(ParkingManagerTest, RunningOutOfTimeFailsOnceAndCountsIt) {
    pm->StartLevel();
    pm->RegisterCollision();
    pm->RegisterCollision();
    world.Seconds(66);
    EXPECT_TRUE(pm->failed);
    EXPECT_TRUE(fail->activeSelf());
    EXPECT_EQ(timer->text, "00:00");
    // The extra time after the failure would show a manager that counts the same failure again on
    // later frames.
    world.Seconds(2);
    EXPECT_EQ(Preferences::GetInt("TotalFailed"), 1);
    EXPECT_EQ(Preferences::GetInt("TotalCollisions"), 2);
    EXPECT_EQ(Preferences::GetInt("TotalPassed"), 0);
    pm->finishx();
    EXPECT_FALSE(finish->activeSelf()) << "a failed level is not passed afterwards";
}

TEST_F(ParkingManagerTest, PassingWritesTheCareerAndOpensTheNextLevel) {
    // The level being played equals the highest one opened, so passing it must raise TruckLevelNum
    // from 3 to 4.
    Preferences::SetInt("TruckLevelID", 3);
    Preferences::SetInt("TruckLevelNum", 3);
    Preferences::SetInt("TotalMoney", 1000);
    Preferences::SetInt("Coins", 50);
    Preferences::SetInt("LevelXP", 1);
    pm->finishx();
    EXPECT_FALSE(pm->finished) << "not before the level starts";
    pm->StartLevel();
    pm->RegisterCollision();
    world.Seconds(1);
    pm->finishx();
    // The repeated call must change nothing: the reward is paid once, giving 50 + 150 coins, 1 +
    // 12 XP and 1000 + 150 in the wallet.
    pm->finishx();
    EXPECT_TRUE(finish->activeSelf());
    EXPECT_FALSE(countdown->activeSelf());
    // This is the label's own flag, checked separately from that of its parent panel.
    EXPECT_FALSE(timer->gameObject()->activeSelf());
    EXPECT_EQ(Preferences::GetInt("TotalPassed"), 1);
    EXPECT_EQ(Preferences::GetInt("PassedLevels"), 3);
    EXPECT_EQ(Preferences::GetInt("TruckLevelNum"), 4);
    EXPECT_EQ(Preferences::GetInt("Coins"), 200);
    EXPECT_EQ(Preferences::GetInt("LevelXP"), 13);
    EXPECT_EQ(Preferences::GetInt("TotalMoney"), 1150);
    EXPECT_EQ(Preferences::GetInt("TotalCollisions"), 1);
    // The clock stops with the pass.
    const float left = pm->secondsLeft();
    world.Seconds(3);
    EXPECT_EQ(pm->secondsLeft(), left);

    // Replaying an earlier level opens nothing new.
    Preferences::SetInt("TruckLevelID", 1);
    // Clears the mark of the first pass so that the next finishx is not dropped as a repeat. Level
    // 1 lies below the opened level 4, so both level figures must stay put.
    pm->finished = false;
    pm->finishx();
    EXPECT_EQ(Preferences::GetInt("TruckLevelNum"), 4);
    EXPECT_EQ(Preferences::GetInt("PassedLevels"), 3);
}

TEST_F(ParkingManagerTest, MoreTimeAfterAFailureRunsTheLevelOnForFiveMinutes) {
    pm->StartLevel();
    world.Seconds(66);
    ASSERT_TRUE(pm->failed);
    fail->SetActive(false);  // the time offer hides the failed panel itself
    // After a failure the clock stands at zero, so the new five minutes start from 05:00 and read
    // 04:50 ten seconds later.
    pm->surever();
    EXPECT_EQ(pm->minutes, 5);
    EXPECT_FALSE(pm->failed);
    EXPECT_TRUE(pm->running());
    world.Seconds(10);
    EXPECT_EQ(timer->text, "04:50");
    pm->finishx();
    EXPECT_TRUE(pm->finished);
    // The earlier failure stays in the career totals even though the level is passed in the end,
    // so both counters read 1.
    EXPECT_EQ(Preferences::GetInt("TotalFailed"), 1);
    EXPECT_EQ(Preferences::GetInt("TotalPassed"), 1);
}

TEST_F(ParkingManagerTest, SureverWhileRunningOnlySetsTheMinutes) {
    pm->StartLevel();
    world.Seconds(2.5f);
    pm->surever();
    EXPECT_EQ(pm->minutes, 5);
    EXPECT_NEAR(pm->seconds, 2.5f, 0.05f);
    // 1:05 less 2.5 s leaves 1:02.5, and replacing only the minutes gives 5:02.5, shown as 05:03.
    // No frame runs after surever, so the call itself has to refresh the text.
    EXPECT_EQ(timer->text, "05:03");
}

}  // namespace
