// Drift scoring in a race: points and multiplier while sliding, banking after the calm time, losing
// a drift to a hard knock, and a motorbike that never scores.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "drift/DriftPointController.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "progress/Statistics.h"
#include "race/RaceManager.h"
#include "support/HeadlessWorld.h"
#include "vehicle/Motorbike_Controller.h"

namespace {

// The HUD's drift message line, as the scorer sees it.
class Board : public engine::Component, public DriftInfoBoard {
    ENGINE_COMPONENT(Board)
  public:
    // Filled in step with colours: entry i of both belongs to the same message, and the size
    // counts how often the scorer announced something.
    std::vector<std::string> shown;
    std::vector<engine::Color> colours;
    void ShowDriftRaceInfo(const std::string& info, engine::Color c) override {
        shown.push_back(info);
        colours.push_back(c);
    }
};

// A race of the drift type with one car that carries the body, the statistics and the scorer.
// Tests steer it only through Ride and Knock and read the scorer's fields directly.
struct DriftWorld {
    testing_support::HeadlessWorld w;
    RaceManager* race = nullptr;
    Board* board = nullptr;
    engine::GameObject* car = nullptr;
    engine::Rigidbody* body = nullptr;
    Vorn::Statistics* stats = nullptr;
    DriftPointController* drift = nullptr;

    DriftWorld() {
        race = w.Create("Race")->AddComponent<RaceManager>();  // no player vehicle: no countdown
        race->_raceType = RaceManager::RaceType::Drift;
        board = w.Create("Hud")->AddComponent<Board>();
        car = w.Create("Car");
        body = car->AddComponent<engine::Rigidbody>();
        // The world has no ground, so with gravity on the car would fall and its speed would no
        // longer be the one asked for.
        body->SetUseGravity(false);
        stats = car->AddComponent<Vorn::Statistics>();
        drift = car->AddComponent<DriftPointController>();
        // One frame lets the components start up before the state is forced to Racing.
        w.Frame();
        race->_raceState = RaceManager::RaceState::Racing;
    }
    // Slides (or not) at `mph` for `seconds`.
    void Ride(float seconds, float mph, bool sliding) {
        // The world runs 60 frames a second, so 2.5 s is 150 frames and 0.05 s is 3.
        const int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) {
            // Dividing by 2.237 turns mph into metres a second: 40 mph is about 17.9. Speed and
            // sliding flag are set again before every frame, so neither can drift away from what
            // the test asked for.
            body->SetVelocity(engine::Vector3(0, 0, mph / 2.237f));
            drift->drifting = sliding;
            w.Frame();
        }
    }
    // Calls the collision handler directly with only the relative velocity filled in, so a knock
    // has an exact strength and needs no second body.
    void Knock(float speed) {
        engine::Collision c;
        c.relativeVelocity = engine::Vector3(speed, 0, 0);
        drift->OnCollisionEnter(c);
    }
};

TEST(DriftPoints, TwelveSecondsBankAfterTheCalmWithTheMultiplier) {
    DriftWorld d;
    d.Ride(12, 40, true);
    // At 40 mph a slide earns about 500 points a second, so 12 s give 6000. The multiplier starts
    // at 1 and gains one at each of the two steps.
    EXPECT_NEAR(d.drift->currentDriftPoints, 6000, 10);
    EXPECT_EQ(d.drift->driftMultiplier, 3) << "steps past 5 s and past 10 s";
    EXPECT_FLOAT_EQ(d.drift->totalDriftPoints, 0) << "nothing is banked while the slide goes on";

    d.Ride(2.5f, 40, false);
    EXPECT_FLOAT_EQ(d.drift->totalDriftPoints, 0) << "a slide resumed within the calm time continues";
    // The calm time ends somewhere between 2.5 s and 3.5 s after the slide. The bank then takes
    // points times multiplier: 6000 x 3 = 18000.
    d.Ride(1, 40, false);
    EXPECT_NEAR(d.drift->totalDriftPoints, 18000, 30);
    ASSERT_EQ(d.board->shown.size(), 1u);
    EXPECT_EQ(d.board->shown[0].substr(0, 4), "+ 18");
    EXPECT_EQ(d.board->colours[0], engine::Color(0, 1, 0, 1));
    EXPECT_NEAR(d.drift->bestDrift, 18000, 30);
    EXPECT_NEAR(d.drift->longestDrift, 12, 0.05f);
    EXPECT_EQ(d.drift->driftMultiplier, 1);
    EXPECT_FLOAT_EQ(d.drift->currentDriftPoints, 0);

    d.Ride(5, 40, false);
    EXPECT_EQ(d.board->shown.size(), 1u) << "a banked drift is announced once";
}

TEST(DriftPoints, TooSlowOrTheWrongWayScoresNothingButKeepsTheDrift) {
    struct Case {
        const char* what;
        float mph;
        bool wrongWay;
    };
    for (Case c : {Case{"below 10 mph", 9, false}, Case{"the wrong way", 40, true}}) {
        SCOPED_TRACE(c.what);
        DriftWorld d;
        // One good second first, so there are points that could be lost or added to. The second
        // ride changes only the speed or the direction flag.
        d.Ride(1, 40, true);
        const float before = d.drift->currentDriftPoints;
        ASSERT_GT(before, 0);
        d.stats->SetEnabled(false);  // holds the wrong-way flag as set
        d.stats->goingWrongway = c.wrongWay;
        d.Ride(1, c.mph, true);
        EXPECT_FLOAT_EQ(d.drift->currentDriftPoints, before);
        EXPECT_TRUE(d.board->shown.empty()) << "no failure message";
        EXPECT_GT(d.drift->currentDriftTime, 0) << "the drift is still running";
    }
}

TEST(DriftPoints, OnlyAHardKnockFailsADriftAndOnlyOnceASecond) {
    DriftWorld d;
    d.Ride(1, 40, true);
    d.Knock(4);
    EXPECT_GT(d.drift->currentDriftPoints, 0) << "4 m/s is a nudge";
    // Longer than a second, so the hard knock counts whether or not the nudge before it was
    // remembered.
    d.Ride(1.1f, 40, true);
    d.Knock(8);
    EXPECT_FLOAT_EQ(d.drift->currentDriftPoints, 0);
    ASSERT_EQ(d.board->shown.size(), 1u);
    EXPECT_EQ(d.board->shown[0], "Drift Failed!");
    // Too short to leave the second after the failing knock, but long enough for a new drift to
    // hold points that the next knock could have wiped.
    d.Ride(0.3f, 40, true);
    d.Knock(8);  // within the second after the last knock
    EXPECT_GT(d.drift->currentDriftPoints, 0);
    EXPECT_EQ(d.board->shown.size(), 1u);
}

TEST(DriftPoints, TheRunningDriftIsBankedAtTheFinish) {
    DriftWorld d;
    d.Ride(2, 40, true);
    d.stats->finishedRace = true;
    // Three frames, still sliding, are far less than the calm time, so only the finish can have
    // banked the drift. Two seconds at about 500 points and multiplier 1 give roughly 1000, hence
    // the limit of 900.
    d.Ride(0.05f, 40, true);
    EXPECT_GT(d.drift->totalDriftPoints, 900);
    EXPECT_TRUE(d.drift->countedFinalDrift);
}

TEST(DriftPoints, AMotorbikeNeverScores) {
    DriftWorld d;
    engine::GameObject* bike = d.w.Create("Bike");
    bike->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    bike->AddComponent<Motorbike_Controller>();
    // Added after the bike's controller: the scorer is already disabled when AddComponent returns,
    // so what stands on the object by then decides it.
    auto* drift = bike->AddComponent<DriftPointController>();
    EXPECT_FALSE(drift->enabled());
    for (int i = 0; i < 120; ++i) {
        drift->drifting = true;
        d.w.Frame();
    }
    EXPECT_FLOAT_EQ(drift->totalDriftPoints, 0);
    EXPECT_FLOAT_EQ(drift->currentDriftPoints, 0);
}

}  // namespace
