// The field is a contest: the bike bench measures what each bike can do, the ideal lap is worked
// out from that and the track's speed plan, and the AI at each difficulty rides a known distance
// from it: Hard close to the ideal, Easy well behind Hard, every rider up to its bike's top speed.
#include <gtest/gtest.h>

#include <cmath>

#include "game/BikeDyno.h"
#include "game/IdealLap.h"
#include "game/RaceSimulation.h"
#include "game/RaceTrackScene.h"
#include "platform/core/Core.h"
#include "platform/store/Preferences.h"
#include "track/TrackDescription.h"
#include "track/TrackPlan.h"
#include "vehicle/BikeBuilder.h"

namespace {

constexpr float kPi = 3.14159265f;

game::BikePerformance Measured(const std::string& bike) {
    engine::Engine eng(engine::EngineOptions{.headless = true, .headlessDelta = 0.02f});
    game::BikePerformance p;
    std::string error;
    EXPECT_TRUE(game::MeasureBike(eng, bike, p, error)) << error;
    return p;
}

TEST(BikeBench, MeasuresEachBikesTopSpeedPullAndBrakes) {
    float previousTop = 0;
    for (const char* name : {"Terra", "Strada", "Falco"}) {  // slowest first
        SCOPED_TRACE(name);
        const game::BikePerformance p = Measured(name);
        const BikeVariant& v = *FindBikeVariant(name);
        EXPECT_NEAR(p.topSpeed * p.displayFactor, v.topSpeed, 1.5f) << "the limiter's speed, flat out";
        EXPECT_GT(p.topSpeed, previousTop);
        previousTop = p.topSpeed;
        EXPECT_GT(p.zeroToHundred, 2.0f);
        EXPECT_LT(p.zeroToHundred, 8.0f);
        // The pull fades as the speed rises; the brakes hold at every speed.
        EXPECT_GT(p.AccelerationAt(5), p.AccelerationAt(p.topSpeed * 0.8f));
        EXPECT_GT(p.AccelerationAt(p.topSpeed * 0.8f), 0.5f);
        for (float speed : {10.0f, 30.0f, 60.0f}) {
            EXPECT_GT(p.BrakingAt(speed), 20.0f) << speed;
            EXPECT_LT(p.BrakingAt(speed), 45.0f) << speed;
        }
        // Off the road: the figures the run-off was made for.
        EXPECT_LE(p.grassTopSpeed, v.topSpeed / 2);
        EXPECT_GT(p.grassTopSpeed, 15.0f);
        EXPECT_LE(p.gravelStop, 60.0f);
        EXPECT_GT(p.gravelStop, 20.0f);
    }
    game::BikePerformance none;
    std::string error;
    engine::Engine eng(engine::EngineOptions{.headless = true});
    EXPECT_FALSE(game::MeasureBike(eng, "Penny Farthing", none, error));
    EXPECT_EQ(error, "no bike named 'Penny Farthing'");
}

// A bike that pulls and brakes the same at every speed, for laps worked out by hand.
game::BikePerformance Steady(float top, float pull, float brakes) {
    game::BikePerformance p;
    p.topSpeed = top;
    p.acceleration.assign(static_cast<size_t>(top) + 1, pull);
    p.braking.assign(static_cast<size_t>(top) + 1, brakes);
    return p;
}

game::TrackDescription Ring(float radius, float grip) {
    game::TrackDescription d;
    d.grip = grip;
    for (int i = 0; i < 48; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 48;
        d.points.push_back({radius * std::cos(a), radius * std::sin(a), 0, 0});
    }
    return d;
}

TEST(IdealLap, ARingIsRiddenAtItsCornerSpeedOrTheBikesTopSpeed) {
    struct Case {
        float radius, grip, top;
    };
    const Case cases[] = {{100, 1.1f, 70}, {100, 0.6f, 70}, {300, 1.1f, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        const game::IdealLap lap = game::ComputeIdealLap(Ring(c.radius, c.grip), Steady(c.top, 8, 25));
        const float speed = std::min(c.top, game::TrackPlan::CornerSpeed(1 / c.radius, c.grip));
        EXPECT_NEAR(lap.length, 2 * kPi * c.radius, 0.01f * c.radius);
        EXPECT_NEAR(lap.time, lap.length / speed, 0.02f * lap.length / speed);
        EXPECT_NEAR(lap.minSpeed, speed, 0.05f * speed);
    }
}

TEST(IdealLap, OnEveryShippedTrackAFasterBikeHasTheShorterLapAndNoLapBeatsItsTopSpeed) {
    const game::BikePerformance slow = Steady(55, 8, 25), fast = Steady(75, 10, 25),
                                weakBrakes = Steady(75, 10, 8);
    for (const char* track : {"CoastCircuit", "HarbourStreets", "CountryRoad"}) {
        SCOPED_TRACE(track);
        game::TrackDescription d;
        std::string error;
        ASSERT_TRUE(game::LoadTrackDescription(track, d, error)) << error;
        const game::IdealLap a = game::ComputeIdealLap(d, slow), b = game::ComputeIdealLap(d, fast),
                             c = game::ComputeIdealLap(d, weakBrakes);
        EXPECT_GT(a.time, b.time);
        EXPECT_GT(c.time, b.time) << "braking earlier costs time";
        EXPECT_GE(b.time, b.length / fast.topSpeed);
        EXPECT_LE(b.topSpeed, fast.topSpeed + 0.01f);
        EXPECT_LT(b.minSpeed, b.topSpeed) << "every track has a bend to slow for";
    }
}

// One AI rider alone on the default track, so its laps are its own pace.
game::RacerResult RideAlone(const std::string& bike, const char* difficulty) {
    engine::Preferences::DeleteAll();
    engine::Engine eng(engine::EngineOptions{.headless = true, .headlessDelta = 0.04f});
    engine::Random::InitState(5);
    game::RaceSimSettings settings;
    settings.racers = 1;
    settings.laps = 2;  // the second lap is a flying one
    settings.vehicle = bike;
    settings.difficulty = difficulty;
    std::string error;
    EXPECT_TRUE(game::RaceSimulation::SetUp(eng, settings, error)) << error;
    game::RaceSimResult result = game::RaceSimulation::Run(eng, settings);
    EXPECT_EQ(result.standings.size(), 1u);
    return result.standings.empty() ? game::RacerResult{} : result.standings.front();
}

TEST(FairField, HardRidesCloseToTheIdealLapAndEasyAtLeastEightPercentBehindHard) {
    game::TrackDescription track;
    std::string error;
    ASSERT_TRUE(game::LoadTrackDescription(game::DefaultTrackScene(), track, error)) << error;
    for (const BikeVariant& v : BikeVariants()) {
        SCOPED_TRACE(v.name);
        const game::IdealLap ideal = game::ComputeIdealLap(track, Measured(v.name));
        const game::RacerResult hard = RideAlone(v.name, "Hard");
        const game::RacerResult easy = RideAlone(v.name, "Easy");
        std::printf("%s: ideal %.2f s, Hard %.2f s (%+.1f %%), Easy %.2f s (%+.1f %% on Hard)\n",
                    v.name.c_str(), ideal.time, hard.bestLap, 100 * (hard.bestLap / ideal.time - 1),
                    easy.bestLap, 100 * (easy.bestLap / hard.bestLap - 1));
        for (const game::RacerResult* r : {&hard, &easy}) {
            ASSERT_TRUE(r->finished);
            EXPECT_EQ(r->respawns, 0);
            EXPECT_GE(r->topSpeed, 0.95f * v.topSpeed) << "up to speed on the straights";
            EXPECT_GT(r->bestLap, ideal.time) << "nobody beats the ideal";
        }
        EXPECT_LE(hard.bestLap, 1.08f * ideal.time);
        EXPECT_GE(easy.bestLap, 1.08f * hard.bestLap);
    }
}

}  // namespace
