// The level scene as the game loads it: every level is passed by driving it and failed by letting
// its time run out; the career keys follow, the next level opens, and the scene's controls work.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "levels/InputSystem.h"
#include "levels/LevelCatalog.h"
#include "levels/LevelDriver.h"
#include "levels/LevelHud.h"
#include "levels/LevelsScene.h"
#include "levels/ParkingSpot.h"
#include "levels/odulsure.h"
#include "platform/ads/AdNetwork.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "platform/leveltemplate/ParkingManager.h"
#include "platform/store/Preferences.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::Preferences;
using levels_test::DrivePoint;

// How a player gets each level done.
const std::map<int, std::vector<DrivePoint>>& Routes() {
    // Built once, on the first call, so references to a route stay valid for the whole run. The
    // values of a point are x, z, reverse, stop and speed; left out, the last three are false,
    // false and 14 km/h. {0, -4.2f, true, true, 4} thus means: back up to z = -4.2 at 4 km/h and
    // stand there before going on. Points passed on the way count as reached within 2 units,
    // stopping points only within 0.35.
    static const std::map<int, std::vector<DrivePoint>> routes{
        {0, {{0, 24}}},
        {1, {{0, 34}}},
        {2, {{0, 22}, {1.5f, 32}, {8, 36}, {16, 36}}},
        {3, {{0, 8}, {-8, 22}, {-8, 30}, {-8, 36}}},
        {4, {{0, -16, true}}},
        {5, {{2.5f, 14}, {-2.5f, 24}, {2.5f, 34}, {-2.5f, 44}, {2.5f, 54}, {0, 63}, {0, 72}}},
        {6, {{0, 8}, {5, 13}, {10, 7}, {10, -3}, {10, -10}}},
        // Push the first rock straight into the bay, back off, line up behind the second.
        {7, {{0, 42.5f}, {0, 4, true, true}, {-6, 14}, {-6, 20}, {-6, 49}}},
        // Back onto the hitch, then pull the trailer into the destination ahead.
        {8, {{0, -4.2f, true, true, 4}, {0, 57}}},
        {9,
         {{0, 30, false, false, 25},
          {20, 55, false, false, 25},
          {45, 35, false, false, 25},
          {40, 5, false, false, 25},
          {15, -15, false, false, 25},
          {5, -20}}},
        {10, {{0, -4.2f, true, true, 4}, {0, 30}, {12, 45}, {46, 45}}},
        {11,
         {{0, 35, false, false, 30},
          {-25, 70, false, false, 30},
          {-60, 60, false, false, 30},
          {-60, 20, false, false, 30},
          {-30, -10, false, false, 30},
          {10, -30, false, false, 30},
          {45, -5, false, false, 30},
          {50, 40, false, false, 30},
          {50, 50}}},
        {12, {{0, 108, false, false, 90}}},
    };
    return routes;
}

// Each test opens the level scene through Open(), then drives the vehicle with a LevelDriver, with
// key presses, or not at all, and checks the manager, the panels and the career keys. The world is
// held by pointer because some tests open one level after another, each in a world of its own.
// `manager` and `car` point into the scene opened last and must not be used once that scene is
// replaced. Input, preferences and the time scale are shared between worlds, so they are reset
// around every test.
struct LevelsSceneTest : ::testing::Test {
    std::unique_ptr<testing_support::HeadlessWorld> world;
    ParkingManager* manager = nullptr;
    VehicleController2017* car = nullptr;

    void SetUp() override {
        Preferences::DeleteAll();
        engine::Input::Reset();
        engine::Time::SetTimeScale(1);
    }
    void TearDown() override {
        engine::Input::Reset();
        Preferences::DeleteAll();
        engine::Time::SetTimeScale(1);
    }
    void Open(int level) {
        // The keys are written before the scene loads, since they decide which level it shows. The
        // opened level is also the furthest open one, except that level 0 still counts one open
        // level, so a pass can be seen to open the next.
        Preferences::SetInt("TruckLevelID", level);
        Preferences::SetInt("TruckLevelNum", std::max(1, level));
        world = std::make_unique<testing_support::HeadlessWorld>(
            engine::EngineOptions{.headless = true, .headlessDelta = 0.02f});
        ASSERT_TRUE(world->LoadScene(levels::kLevelsScene));
        manager = ParkingManager::instance.get();
        ASSERT_NE(manager, nullptr);
        car = manager->vehicle.get();
        ASSERT_NE(car, nullptr);
        // Ten frames, 0.2 s, let the scene start before a test acts. The level's clock doesn't run
        // yet.
        world->Frames(10);
    }
};

TEST_F(LevelsSceneTest, EveryLevelIsPassedByDrivingIt) {
    // A level added without a route would otherwise be skipped in silence, because the loop below
    // goes through the routes and not the levels.
    ASSERT_EQ(Routes().size(), levels::Levels().size()) << "a route for every level";
    for (const auto& [level, route] : Routes()) {
        SCOPED_TRACE("level " + std::to_string(level));
        Open(level);
        EXPECT_TRUE(world->At("LevelLoader") != nullptr);
        EXPECT_TRUE(world->At("Level" + std::to_string(level))->activeSelf());
        // One other level is checked to be off: Level1 when level 0 is open, Level0 in all other
        // cases.
        EXPECT_FALSE(world->At("Level" + std::to_string(level == 0 ? 1 : 0))->activeSelf());
        EXPECT_FALSE(car->canControl) << "held until the start";
        manager->StartLevel();
        if (levels::Levels()[level].kind == levels::LevelKind::Race) {
            // Held behind the barrier until the count says "GO!".
            world->Seconds(3.9f);
            EXPECT_TRUE(world->At("Level12/StartBarrier")->activeSelf());
            world->Seconds(0.3f);
            EXPECT_FALSE(world->At("Level12/StartBarrier")->activeSelf());
        }
        levels_test::LevelDriver driver(*car, route);
        // Read after the start and, in a race, after the countdown, so it is the time really left
        // for driving.
        const float limit = manager->secondsLeft();
        int frames = 0;
        // At 0.02 s a frame there are 50 frames to a second, so 60 s left allow 3000 frames. The
        // bound ends the loop even if the level neither passes nor fails.
        while (!manager->finished && !manager->failed && frames < static_cast<int>(limit * 50)) {
            driver.Step();
            world->Frame();
            ++frames;
        }
        EXPECT_TRUE(manager->finished)
            << "at " << car->transform()->position().x << ", " << car->transform()->position().z << " after "
            << frames / 50.0f << " s";
        EXPECT_EQ(manager->collisions, 0);
        EXPECT_TRUE(manager->finishMenu->activeSelf());
        // Passing level n leaves n + 1 open: 6 after level 5, and after level 0 the 1 that was
        // already there.
        EXPECT_EQ(Preferences::GetInt("TruckLevelNum"), level + 1);
        EXPECT_EQ(Preferences::GetInt("TotalPassed"), 1);
        // Clearing the keys for each level is what lets the count of passes be exactly 1 every
        // time round.
        Preferences::DeleteAll();
    }
}

TEST_F(LevelsSceneTest, EveryLevelFailsWhenItsTimeRunsOut) {
    for (const auto& [level, route] : Routes()) {
        SCOPED_TRACE("level " + std::to_string(level));
        const bool race = levels::Levels()[level].kind == levels::LevelKind::Race;
        Open(level);
        manager->StartLevel();
        const float limit = manager->secondsLeft();
        // The clock must start at the catalogue's time, given there in minutes and seconds.
        EXPECT_EQ(limit, 60.0f * levels::Levels()[level].minutes + levels::Levels()[level].seconds);
        engine::Text* title = world->At("LevelCanvas/FailPanel/Box/Title")->GetComponent<engine::Text>();
        if (race) {
            // Standing still, a race is lost long before the clock runs out: a rival reaches the line.
            world->Seconds(limit / 2);
            EXPECT_TRUE(manager->failed);
            EXPECT_EQ(title->text, "A RIVAL WON");
            for (int i = 1; i <= 5; ++i) {
                auto* rival = world->At("Level" + std::to_string(level) + "/Rival" + std::to_string(i))
                                  ->GetComponent<VehicleController2017>();
                EXPECT_EQ(rival->brakeInput, 1) << "the rivals are stopped";
            }
        } else {
            // One second before the end the level must still be running; another 1.5 s goes half a
            // second past the limit.
            world->Seconds(limit - 1);
            EXPECT_FALSE(manager->failed) << "a second left";
            world->Seconds(1.5f);
            EXPECT_EQ(title->text, "TIME IS UP");
        }
        EXPECT_TRUE(manager->failed);
        EXPECT_TRUE(manager->failMenu->activeSelf());
        EXPECT_FALSE(car->canControl);
        EXPECT_EQ(Preferences::GetInt("TotalFailed"), 1);
        // The same value that Open() stored, so a failed level leaves the progress as it was.
        EXPECT_EQ(Preferences::GetInt("TruckLevelNum"), std::max(1, level)) << "nothing opens";
        Preferences::DeleteAll();
    }
}

TEST_F(LevelsSceneTest, TheTimeOfferOnTheFailPanelGivesFiveMinutesAndTheLevelGoesOn) {
    engine::ads::AdNetwork::Reset();
    engine::ads::NetworkBehaviour b;
    // A short loading delay and a one-second video that closes by itself keep the wait small. The
    // behaviour is set before Open(), so that the scene's own ad requests already meet it.
    b.loadDelay = 0.2f;
    b.videoLength = 1;
    b.autoClose = true;
    engine::ads::AdNetwork::SetBehaviour(b);
    Open(1);
    manager->StartLevel();
    // The vehicle stands still until the time is up, so it is still at the start when the driver
    // takes over later.
    world->Seconds(manager->secondsLeft() + 0.5f);
    ASSERT_TRUE(manager->failed);
    // The video has to be loaded before the key is pressed: first the network's answers are
    // awaited, then the scene gets half a second of frames to take them in.
    engine::ads::AdNetwork::WaitForAnswers();
    world->Seconds(0.5f);
    // T on the keyboard presses MORE TIME; the video plays, pays, and closes.
    engine::InputFeed::Press(engine::KeyCode::T);
    world->Frame();
    engine::InputFeed::Release(engine::KeyCode::T);
    // Longer than the one-second video, so it has ended before the panel is checked.
    world->Seconds(1.5f);
    engine::ads::AdNetwork::WaitForAnswers();
    world->Seconds(0.2f);
    EXPECT_FALSE(manager->failMenu->activeSelf());
    EXPECT_FALSE(manager->failed);
    EXPECT_TRUE(car->canControl);
    // Five minutes are given, but the clock is running again, so it may already read 4 minutes and
    // some seconds.
    EXPECT_GE(manager->minutes, 4);
    levels_test::LevelDriver driver(*car, Routes().at(1));
    // 3000 frames are 60 s of driving, a bound in case the level is never finished.
    for (int i = 0; i < 3000 && !manager->finished; ++i) {
        driver.Step();
        world->Frame();
    }
    EXPECT_TRUE(manager->finished);
    // The network's behaviour is shared, so the short video must not carry over into other tests.
    engine::ads::AdNetwork::Reset();
}

TEST_F(LevelsSceneTest, ContinueAfterAPassShowsTheNextLevel) {
    Open(1);
    manager->StartLevel();
    levels_test::LevelDriver driver(*car, Routes().at(1));
    for (int i = 0; i < 3000 && !manager->finished; ++i) {
        driver.Step();
        world->Frame();
    }
    ASSERT_TRUE(manager->finished);
    // Return presses the success panel's CONTINUE.
    engine::InputFeed::Press(engine::KeyCode::Return);
    // The key is held for two frames and then released, and two more frames follow, so that the
    // scene is replaced before the checks.
    world->Frames(2);
    engine::InputFeed::Release(engine::KeyCode::Return);
    world->Frames(2);
    EXPECT_EQ(Preferences::GetInt("TruckLevelID"), 2);
    // The pass itself already raised this from 1 to 2, and CONTINUE must not raise it again.
    EXPECT_EQ(Preferences::GetInt("TruckLevelNum"), 2);
    // From here objects are looked up in the world afresh, because `manager` and `car` belonged to
    // the scene that was replaced.
    ASSERT_NE(world->At("Level2"), nullptr);
    EXPECT_TRUE(world->At("Level2")->activeSelf());
    EXPECT_FALSE(world->At("Level1")->activeSelf());
    EXPECT_EQ(world->At("LevelCanvas/LevelInfo/Level")->GetComponent<engine::Text>()->text, "LEVEL 2");
}

TEST_F(LevelsSceneTest, TheLastLevelHasNoContinue) {
    Open(levels::LevelCount());
    // The button's own flag is already off when the last level loads, before anything is passed.
    // Level 1, opened next, shows that it is hidden for the last level only.
    EXPECT_FALSE(world->At("LevelCanvas/SuccessPanel/Box/ContinueButton")->activeSelf());
    Open(1);
    EXPECT_TRUE(world->At("LevelCanvas/SuccessPanel/Box/ContinueButton")->activeSelf());
}

TEST_F(LevelsSceneTest, KeyboardDrivesTheLevelVehicleAndEscapePauses) {
    Open(0);
    engine::InputFeed::Press(engine::KeyCode::Return);  // START
    world->Frame();
    engine::InputFeed::Release(engine::KeyCode::Return);
    world->Frame();
    ASSERT_TRUE(manager->running());
    // The position is taken just before the key goes down, so only the driving done with the key
    // counts. The limits below are lower bounds that leave room for tuning the vehicle.
    const float z0 = car->transform()->position().z;
    engine::InputFeed::Press(engine::KeyCode::UpArrow);
    world->Seconds(2);
    engine::InputFeed::Release(engine::KeyCode::UpArrow);
    EXPECT_GT(car->transform()->position().z - z0, 3);
    EXPECT_GT(car->speed, 10);
    // Each press is held for a frame, released, and followed by another frame, so the second
    // Escape further down counts as a new press and resumes the level.
    engine::InputFeed::Press(engine::KeyCode::Escape);
    world->Frame();
    engine::InputFeed::Release(engine::KeyCode::Escape);
    world->Frame();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(world->At("LevelCanvas/PausePanel")->activeSelf());
    const float left = manager->secondsLeft();
    // Frames still run while the time scale is 0, but no game time passes in them. The time left
    // can therefore be compared for exact equality.
    world->Frames(30);
    EXPECT_EQ(manager->secondsLeft(), left) << "the clock stands while paused";
    engine::InputFeed::Press(engine::KeyCode::Escape);
    world->Frame();
    engine::InputFeed::Release(engine::KeyCode::Escape);
    world->Frame();
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(world->At("LevelCanvas/PausePanel")->activeSelf());
}

}  // namespace
