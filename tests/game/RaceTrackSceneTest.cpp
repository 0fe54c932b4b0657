/*
 * Runs the default track headless and checks the scene, the simulated race and a ride by key
 * input. Most tests fill a RaceSimSettings, pass it to RaceSimulation::SetUp, and then either step
 * frames by hand or let Run play the race, after which they read the scene while the engine is
 * still alive. The first and last tests load the scene directly instead. Preferences, time scale,
 * random state and input overrides are set through static calls and outlive an engine, so the
 * fixture resets the first three around each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>

#include "camera/CameraManager.h"
#include "game/RaceSimulation.h"
#include "game/RaceTrackScene.h"
#include "platform/input/InputFeed.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Terrain.h"
#include "platform/store/Preferences.h"
#include "progress/ProgressTracker.h"
#include "progress/RankManager.h"
#include "progress/Statistics.h"
#include "progress/WaypointCircuit.h"
#include "race/RaceManager.h"
#include "support/TempAssets.h"
#include "track/TrackCurve.h"
#include "ui/RaceUI.h"
#include "vehicle/Motorbike_Controller.h"

namespace {

using game::RaceSimSettings;
using game::RaceSimulation;

// The fixed step makes simulated time depend on the frame count alone: 50 frames are one second.
// The repeatability test and the frame budgets below rely on it.
engine::EngineOptions SimOptions() {
    return engine::EngineOptions{.headless = true, .headlessDelta = 0.02f};
}

// Cleans up on both sides of a test. TearDown also runs after a failed ASSERT, so a test that
// stops halfway does not pass on its preferences or time scale.
struct CleanState : ::testing::Test {
    void SetUp() override {
        engine::Preferences::DeleteAll();
        engine::Time::SetTimeScale(1);
        engine::Random::InitState(42);
    }
    void TearDown() override {
        engine::Preferences::DeleteAll();
        engine::Time::SetTimeScale(1);
    }
};

using CoastCircuit = CleanState;

TEST_F(CoastCircuit, LoadsByNameWithEverythingARaceNeeds) {
    engine::Engine eng(SimOptions());
    // Created before the load so that errors logged while loading are counted. The count is read
    // before the first frame and covers the load alone.
    engine::LogCapture log;
    ASSERT_TRUE(eng.LoadSceneNow(game::DefaultTrackScene()));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << "the shipped race scene loads cleanly";
    // The singletons are checked after one frame, which gives the scene's objects the chance to
    // start.
    eng.RunFrame();
    EXPECT_TRUE(RaceManager::instance);
    EXPECT_TRUE(RankManager::instance);
    EXPECT_TRUE(RaceUI::instance);
    EXPECT_TRUE(Vorn::CameraManager::instance);
    engine::GameObject* player = eng.scene().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->GetComponent<Vorn::Statistics>(), nullptr);
    EXPECT_NE(player->GetComponent<Motorbike_Controller>(), nullptr);
    EXPECT_NE(engine::Terrain::activeTerrain(), nullptr);

    // The route the racers are ranked on is the road itself: its length matches the centre line.
    game::TrackDescription track;
    std::string error;
    ASSERT_TRUE(game::LoadTrackDescription(game::DefaultTrackScene(), track, error)) << error;
    float roadLength = game::TrackCurve(track).length();
    auto* circuit = eng.scene().FindObjectOfType<WaypointCircuit>();
    ASSERT_NE(circuit, nullptr);
    // Calling back() on an empty list is undefined, so this check has to be fatal.
    ASSERT_FALSE(circuit->distances.empty());
    // The allowance is 2 percent of the road: a 3000 m road accepts a route from 2940 to 3060 m.
    EXPECT_NEAR(circuit->distances.back(), roadLength, roadLength * 0.02f);
}

TEST_F(CoastCircuit, SeededEightBikeRaceFinishesWithStandingsInRankOrder) {
    engine::Engine eng(SimOptions());
    RaceSimSettings settings;
    settings.racers = 8;
    settings.laps = 1;
    std::string error;
    ASSERT_TRUE(RaceSimulation::SetUp(eng, settings, error)) << error;
    game::RaceSimResult result = RaceSimulation::Run(eng, settings);

    ASSERT_EQ(result.standings.size(), 8u);
    EXPECT_EQ(result.finished, 8) << RaceSimulation::FormatStandings(result);
    for (size_t i = 0; i < result.standings.size(); ++i) {
        const auto& r = result.standings[i];
        // Positions count from 1 while the index counts from 0.
        EXPECT_EQ(r.position, static_cast<int>(i) + 1);
        EXPECT_LE(r.respawns, 2) << r.name;
        // Finishers are ranked by their time over the line.
        if (i > 0 && r.finished && result.standings[i - 1].finished) {
            // Compares neighbours, which is enough to prove the whole order among finishers. The
            // extra millisecond lets equal times pass despite rounding.
            EXPECT_LE(result.standings[i - 1].totalTime, r.totalTime + 1e-3f)
                << RaceSimulation::FormatStandings(result);
        }
        // The standings are the rank manager's own order.
        engine::GameObject* ranked = RankManager::instance->racerRanks[i].racer.get();
        ASSERT_NE(ranked, nullptr);
        EXPECT_EQ(ranked->GetComponent<Vorn::Statistics>()->racerDetails.racerName, r.name);
    }
}

TEST_F(CoastCircuit, SameSeedSameRace) {
    // Seeds again on each call, since the first race uses up random numbers and the second would
    // otherwise start from a different state. The engine is local, so the first one is gone before
    // the second race begins.
    auto run = [] {
        engine::Random::InitState(7);
        engine::Engine eng(SimOptions());
        RaceSimSettings settings;
        settings.racers = 6;
        // Cuts the race off early; the positions at that moment are compared, not a finish.
        settings.timeLimit = 25;
        std::string error;
        EXPECT_TRUE(RaceSimulation::SetUp(eng, settings, error)) << error;
        RaceSimulation::Run(eng, settings);
        std::vector<std::string> where;
        for (auto* s : eng.scene().FindObjectsOfType<Vorn::Statistics>()) {
            engine::Vector3 p = s->transform()->position();
            char line[160];
            // Four decimals are kept, so a drift too small to change the printed digits goes
            // unnoticed. The order in which the scene lists the racers is part of the comparison
            // too.
            std::snprintf(line, sizeof line, "%s %d %.4f %.4f %.4f", s->racerDetails.racerName.c_str(),
                          s->rank, p.x, p.y, p.z);
            where.push_back(line);
        }
        return where;
    };
    EXPECT_EQ(run(), run());
}

// Every bike of a simulated race has a grid place of its own, the player's at the back, for fields
// smaller and larger than the scene's six-bike grid.
TEST_F(CoastCircuit, SimulatedGridGivesEveryBikeItsOwnPlace) {
    // Covers a lone rider, a part-filled grid, exactly six, one more than six, and twice six.
    for (int racers : {1, 4, 6, 7, 12}) {
        SCOPED_TRACE("racers " + std::to_string(racers));
        engine::Engine eng(SimOptions());
        RaceSimSettings settings;
        settings.racers = racers;
        std::string error;
        ASSERT_TRUE(RaceSimulation::SetUp(eng, settings, error)) << error;
        eng.RunFrame();  // the race manager fills the grid when the scene starts
        std::vector<Vorn::Statistics*> bikes = eng.scene().FindObjectsOfType<Vorn::Statistics>();
        ASSERT_EQ(static_cast<int>(bikes.size()), racers);
        // Starting j at i + 1 visits each pair once and never compares a bike with itself: 12
        // bikes make 66 pairs.
        for (size_t i = 0; i < bikes.size(); ++i)
            for (size_t j = i + 1; j < bikes.size(); ++j) {
                const float apart =
                    (bikes[i]->transform()->position() - bikes[j]->transform()->position()).magnitude();
                EXPECT_GT(apart, 1.0f) << bikes[i]->gameObject()->name << " and "
                                       << bikes[j]->gameObject()->name << " share a grid place";
            }
        RaceManager* race = RaceManager::instance.get();
        ASSERT_NE(race, nullptr);
        // Grid places are children counted from 0, so with 7 racers the back is child 6, and with
        // one racer it is child 0.
        engine::Transform* back = race->spawnpointContainer->GetChild(racers - 1);
        engine::GameObject* player = eng.scene().FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        EXPECT_LT((player->transform()->position() - back->position()).magnitude(), 1.0f)
            << "the player starts from the back of the grid";
    }
}

TEST_F(CoastCircuit, HundredBikesStayOnTheGroundThroughTheStart) {
    engine::Engine eng(SimOptions());
    RaceSimSettings settings;
    settings.racers = 100;
    settings.timeLimit = 30;  // the countdown and the packed first corners
    std::string error;
    ASSERT_TRUE(RaceSimulation::SetUp(eng, settings, error)) << error;
    game::RaceSimResult result = RaceSimulation::Run(eng, settings);
    EXPECT_EQ(result.standings.size(), 100u);
    engine::Terrain* terrain = engine::Terrain::activeTerrain();
    ASSERT_NE(terrain, nullptr);
    int moved = 0;
    for (auto* s : eng.scene().FindObjectsOfType<Vorn::Statistics>()) {
        engine::Vector3 p = s->transform()->position();
        // Checked before the height, because an infinite p.y would pass the comparison with the
        // ground.
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
            << s->racerDetails.racerName;
        // The sampled height is relative to the terrain object, so the terrain's own y is added to
        // get a world height.
        float ground = terrain->GetPosition().y + terrain->SampleHeight(p);
        EXPECT_GT(p.y, ground - 1.0f) << s->racerDetails.racerName << " fell through the ground";
        // The condition adds 1 or 0. A bike counts as moving once it is on a lap or has covered
        // more than 50 of the route; 91 of the 100 are enough.
        moved += s->lap > 0 || s->GetComponent<ProgressTracker>()->progressDistance > 50;
    }
    EXPECT_GT(moved, 90) << "nearly the whole grid gets going";
}

TEST_F(CleanState, ARaceOnABadTrackIsRefusedWithTheReasonAndTheFile) {
    testing_support::TempAssets assets;
    assets.Write("tracks/Walls.json", R"({"wallHeight": 1e30, "points": [[0,0],[300,0],[300,300],[0,300]]})");
    // Each pair is a track name and a text that must appear somewhere in the error. Walls is
    // listed twice to check two parts of the same message: the refusal, and the file with the
    // faulty value.
    const std::pair<std::string, std::string> cases[] = {
        {"Walls", "leanline: track 'Walls' is refused: "},
        {"Walls", "tracks/Walls.json: wallHeight is 1e+30; it must be from 0.3 to 5 m"},
        {"Nowhere", "leanline: no track named 'Nowhere'"},
        {"../Walls", "leanline: --track takes a track name, not '../Walls'"},
        {std::string(251, 'x'), "leanline: --track takes a track name"},
    };
    for (const auto& [track, mentions] : cases) {
        engine::Engine eng(SimOptions());
        RaceSimSettings settings;
        settings.track = track;
        std::string error;
        EXPECT_FALSE(RaceSimulation::SetUp(eng, settings, error)) << track;
        // An empty error fails here as well, since none of the expected texts can be found in it.
        EXPECT_NE(error.find(mentions), std::string::npos) << track << " -> " << error;
    }
}

TEST_F(CoastCircuit, PausingFreezesClocksAndBikes) {
    engine::Engine eng(SimOptions());
    RaceSimSettings settings;
    settings.racers = 4;
    settings.timeLimit = 12;  // past "GO!"
    std::string error;
    ASSERT_TRUE(RaceSimulation::SetUp(eng, settings, error)) << error;
    // Returns at the time limit with the race still under way, which leaves a running race to
    // pause.
    RaceSimulation::Run(eng, settings);
    ASSERT_TRUE(RaceManager::instance->raceStarted);

    RaceManager::instance->PauseRace();
    ASSERT_EQ(RaceManager::instance->_raceState, RaceManager::RaceState::Paused);
    auto* player = eng.scene().FindWithTag("Player")->GetComponent<Vorn::Statistics>();
    float clock = player->totalTimeCounter;
    engine::Vector3 where = player->transform()->position();
    // 120 frames would be 2.4 s of riding if the race were not paused, long enough for a moving
    // clock or bike to show.
    eng.RunFrames(120);
    EXPECT_EQ(player->totalTimeCounter, clock);
    EXPECT_LT(engine::Vector3::Distance(player->transform()->position(), where), 1e-4f);

    // The same call toggles: made on a paused race it resumes it, and the next 60 frames must move
    // the clock on.
    RaceManager::instance->PauseRace();
    eng.RunFrames(60);
    EXPECT_GT(player->totalTimeCounter, clock);
}

}  // namespace

namespace {

// A rider of our own at the keys: steers for the look-ahead point of the route and keeps to a
// speed that gets round the hairpins, braking when too fast. Only named input reaches the bike.
TEST_F(CoastCircuit, ThePlayerRidingWithTheKeysCompletesALap) {
    engine::Engine eng(SimOptions());
    ASSERT_TRUE(eng.LoadSceneNow(game::DefaultTrackScene()));
    engine::GameObject* player = eng.scene().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto* stats = player->GetComponent<Vorn::Statistics>();
    auto* body = player->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);

    // Gives up after 14400 frames, which is 288 s at 0.02 s each. The lap counter reaches 2 when
    // the first lap is complete, so that ends the ride early.
    for (int frame = 0; frame < 60 * 240 && stats->lap < 2; ++frame) {
        // Both stay 0 when there is no target, so the bike coasts for that frame.
        float steer = 0, vertical = 0;
        if (engine::Transform* target = stats->target.get()) {
            engine::Vector3 to = target->position() - player->transform()->position();
            engine::Vector3 fwd = player->transform()->forward();
            // The signed angle on the ground plane from the bike's heading to the target, in
            // degrees. Height is ignored. Facing +z with the target toward +x gives atan2(1, 0),
            // or +90, a turn to the right.
            float angle = std::atan2(fwd.z * to.x - fwd.x * to.z, fwd.x * to.x + fwd.z * to.z) * 57.2958f;
            // Steering grows with the angle and is full from 25 degrees: 10 degrees gives 0.4, 40
            // degrees gives 1.
            steer = std::clamp(angle / 25.0f, -1.0f, 1.0f);
            float speed = body->velocity().magnitude();
            float wanted = std::abs(angle) > 20 ? 14.0f : 24.0f;
            // The gap of 4 keeps the rider from switching between throttle and brake each frame.
            // On a straight it speeds up below 24, coasts from 24 to 28 and brakes above 28; in a
            // turn the limits are 14 and 18.
            vertical = speed < wanted ? 1.0f : (speed > wanted + 4 ? -1.0f : 0.0f);
        }
        // Set before RunFrame so that the frame about to run uses this steering and throttle.
        engine::InputFeed::OverrideAxis("Horizontal", steer);
        engine::InputFeed::OverrideAxis("Vertical", vertical);
        eng.RunFrame();
    }
    // The overrides are static, so the last steer and throttle would stay set after this ride;
    // zero releases both.
    engine::InputFeed::OverrideAxis("Horizontal", 0);
    engine::InputFeed::OverrideAxis("Vertical", 0);
    EXPECT_GE(stats->lap, 2) << "the player's first lap is counted";
    EXPECT_GT(stats->bestLapCounter, 60) << "lap " << stats->lap << " at " << engine::Time::time() << " s";
    EXPECT_EQ(stats->respawnCount, 0);
}

}  // namespace
