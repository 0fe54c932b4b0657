// Every race kind on the shipped track, ridden by the AI from the grid to its own end.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "camera/WaypointArrow.h"
#include "car/Car_Controller.h"
#include "control/OpponentControl.h"
#include "drift/DriftPointController.h"
#include "game/RaceSimulation.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"
#include "platform/store/Preferences.h"
#include "progress/Checkpoint.h"
#include "progress/Statistics.h"
#include "progress/TimeTrialConfig.h"
#include "race/RaceManager.h"
#include "replay/GhostVehicle.h"
#include "vehicle/VehicleController.h"
#include "vehicle/Wheels.h"

namespace {

using game::RaceSimResult;
using game::RaceSimSettings;
using game::RaceSimulation;

// A row of the table below. The kind is used twice: as the race type in the settings and as the
// suffix of the generated test name, so it has to be unique and made of letters and digits.
struct RaceKindCase {
    const char* kind;
    int racers;
    int laps;
    // Optional change to the race right after the grid is filled (before the start).
    std::function<void(engine::Scene&)> afterSpawn;
    // Run on the finished result while the engine is still alive, so a check may also look objects
    // up in the scene. It must return void, because a failed ASSERT leaves the lambda with a plain
    // return.
    std::function<void(const RaceSimResult&, engine::Scene&)> check;
};

// Counts from the standings rather than the scene, so knocked-out racers are seen as long as the
// result still lists them.
int KnockedOut(const RaceSimResult& r) {
    int out = 0;
    for (const auto& s : r.standings) out += s.knockedOut ? 1 : 0;
    return out;
}

const RaceKindCase kCases[] = {
    {"Circuit", 4, 1, nullptr, [](const RaceSimResult& r, engine::Scene&) { EXPECT_EQ(r.finished, 4); }},
    {"SpeedTrap", 3, 1, nullptr,
     [](const RaceSimResult& r, engine::Scene& scene) {
         EXPECT_EQ(r.finished, 3);
         // Every racer went through the speed traps at speed.
         for (auto* s : scene.FindObjectsOfType<Vorn::Statistics>())
             EXPECT_GT(s->speedRecord, 100) << s->racerDetails.racerName;
     }},
    // The kind sets its own laps (racers - 1), whatever was asked for.
    {"LapKnockout", 4, 1, nullptr,
     [](const RaceSimResult& r, engine::Scene&) {
         // Four racers were asked to ride 1 lap, but the kind rides 4 - 1 = 3: three racers drop
         // out and one is left to finish.
         EXPECT_EQ(r.laps, 3);
         EXPECT_EQ(r.finished, 1);
         EXPECT_EQ(KnockedOut(r), 3);
     }},
    {"TimeTrial", 4, 2, nullptr,
     [](const RaceSimResult& r, engine::Scene& scene) {
         // A fatal check, since standings[0] is read right after it and an empty list would be
         // indexed out of range.
         ASSERT_EQ(r.standings.size(), 1u) << "a time trial is the player alone";
         EXPECT_GE(r.standings[0].lap, 2);
         EXPECT_GT(r.standings[0].bestLap, 30);
         EXPECT_EQ(scene.FindObjectOfType<TimeTrialConfig>(), nullptr)
             << "the starter leaves after the start";
         engine::GameObject* ghost = scene.Find("Ghost");
         ASSERT_NE(ghost, nullptr) << "a ghost rides the best lap";
         EXPECT_TRUE(ghost->GetComponent<GhostVehicle>()->play);
         // Silent, without effects, and everything below its root passes through the racers.
         const int ignore = engine::Layers::NameToLayer("IgnoreCollision");
         // The root is left out of the layer check; the objects under it must be on the ignored
         // layer.
         ghost->VisitHierarchy(true, [&](const engine::GameObject& go) {
             if (&go != ghost) {
                 EXPECT_EQ(go.layer, ignore) << go.name;
             }
             return true;
         });
         for (auto* p : ghost->GetComponentsInChildren<engine::ParticleSystem>(true))
             EXPECT_FALSE(p->gameObject()->activeSelf()) << p->gameObject()->name;
         for (auto* w : ghost->GetComponentsInChildren<Wheels>(true)) EXPECT_FALSE(w->enabled());
         for (auto* a : ghost->GetComponentsInChildren<engine::AudioSource>(true)) EXPECT_TRUE(a->mute);
         for (auto* a : ghost->GetComponentsInChildren<WaypointArrow>(true)) EXPECT_FALSE(a->enabled());
         auto* vehicle = ghost->GetComponent<VehicleController>();
         ASSERT_NE(vehicle, nullptr);
         EXPECT_EQ(vehicle->BrakeLights(), nullptr);
         EXPECT_EQ(ghost->GetComponentInChildren<Vorn::Statistics>(true), nullptr);
     }},
    // A Medium rider makes every gate in time; one that never leaves the grid runs out of clock.
    {"Checkpoints", 3, 1,
     [](engine::Scene& scene) {
         // The break limits this to the first rider that is not the player. Of three racers two
         // still ride, which gives the 2 finished and 1 knocked out expected below.
         for (auto* ai : scene.FindObjectsOfType<OpponentControl>())
             if (!ai->gameObject()->CompareTag("Player")) {
                 ai->SetEnabled(false);
                 // The new name is how the check finds this same bike again after the race.
                 ai->gameObject()->name = "Stopped";
                 break;
             }
     },
     [](const RaceSimResult& r, engine::Scene& scene) {
         EXPECT_EQ(r.finished, 2);
         EXPECT_EQ(KnockedOut(r), 1);
         engine::GameObject* stopped = scene.Find("Stopped");
         ASSERT_NE(stopped, nullptr);
         EXPECT_TRUE(stopped->GetComponent<Vorn::Statistics>()->knockedOut);
     }},
    // The kind's default vehicle is a car, and the car's drifts score.
    {"Drift", 1, 1, nullptr,
     [](const RaceSimResult& r, engine::Scene& scene) {
         ASSERT_EQ(r.standings.size(), 1u);
         EXPECT_TRUE(r.standings[0].finished);
         engine::GameObject* player = scene.FindWithTag("Player");
         ASSERT_NE(player, nullptr);
         EXPECT_NE(player->GetComponent<Car_Controller>(), nullptr);
         auto* drift = player->GetComponent<DriftPointController>();
         ASSERT_NE(drift, nullptr);
         EXPECT_TRUE(drift->enabled());
         EXPECT_GT(drift->totalDriftPoints, 0);
         EXPECT_GT(drift->bestDrift, 0);
         // In this kind rank holds a medal from 1 to 4 and not a place among racers, as the player
         // rides alone.
         const int medal = player->GetComponent<Vorn::Statistics>()->rank;
         EXPECT_GE(medal, 1);
         EXPECT_LE(medal, 4);
     }},
    {"Elimination", 3, 5, nullptr,
     [](const RaceSimResult& r, engine::Scene&) { EXPECT_EQ(KnockedOut(r), 2) << "one racer is left"; }},
};

class RaceKinds : public ::testing::TestWithParam<RaceKindCase> {
  protected:
    // Preferences, time scale and random state are reached through static calls and would carry
    // over from an earlier test. The fixed seed gives each kind the same random start.
    void SetUp() override {
        engine::Preferences::DeleteAll();
        engine::Time::SetTimeScale(1);
        engine::Random::InitState(7);
    }
    void TearDown() override { engine::Preferences::DeleteAll(); }
};

TEST_P(RaceKinds, ReachesItsOwnEnd) {
    const RaceKindCase& c = GetParam();
    // Each frame advances the race by a fixed 0.02 s, so 50 frames make one simulated second
    // however fast the machine is.
    engine::Engine eng(engine::EngineOptions{.headless = true, .headlessDelta = 0.02f});
    RaceSimSettings settings;
    settings.racers = c.racers;
    settings.laps = c.laps;
    settings.raceType = c.kind;
    std::string error;
    // Stops here on failure, so Run is not called on a race that was not set up.
    ASSERT_TRUE(RaceSimulation::SetUp(eng, settings, error)) << error;
    if (c.afterSpawn) {
        // The grid is filled during the first frame. Without this frame afterSpawn would find no
        // opponents to change.
        eng.RunFrame();
        c.afterSpawn(eng.scene());
    }
    RaceSimResult result = RaceSimulation::Run(eng, settings);
    // Adds the standings to the message of any failure inside check, which otherwise would not
    // show how the race went.
    SCOPED_TRACE(RaceSimulation::FormatStandings(result));
    c.check(result, eng.scene());
}

// Names each test by its kind, for example ShippedTrack/RaceKinds.ReachesItsOwnEnd/Circuit, so one
// kind can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(ShippedTrack, RaceKinds, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.kind); });

}  // namespace
