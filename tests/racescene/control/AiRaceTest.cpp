#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "game/RaceSimulation.h"
#include "platform/core/Core.h"
#include "platform/store/Preferences.h"

namespace {

struct Outcome {
    game::RaceSimResult result;
    float meanTime = 0;                     // seconds, over the racers that finished
    std::map<std::string, float> bikeMean;  // the same, per bike model
};

// A whole race of AI riders on the default track, headless, from a fixed seed.
Outcome RunRace(const std::string& difficulty, uint64_t seed) {
    engine::Preferences::DeleteAll();
    // One physics step a frame: the race is the same, the frames between steps are skipped.
    engine::EngineOptions options;
    options.headlessDelta = 0.02f;
    engine::Engine engine(options);
    engine::Random::InitState(seed);
    game::RaceSimSettings settings;
    settings.racers = 8;
    settings.laps = 3;
    settings.difficulty = difficulty;
    settings.timeLimit = 900;  // far beyond three laps at any difficulty
    std::string error;
    EXPECT_TRUE(game::RaceSimulation::SetUp(engine, settings, error)) << error;
    Outcome out;
    out.result = game::RaceSimulation::Run(engine, settings);
    int n = 0;
    std::map<std::string, int> perBike;
    for (const auto& r : out.result.standings)
        if (r.finished) {
            out.meanTime += r.totalTime;
            ++n;
            out.bikeMean[r.bike] += r.totalTime;
            ++perBike[r.bike];
        }
    if (n > 0) out.meanTime /= static_cast<float>(n);
    for (auto& [bike, total] : out.bikeMean) {
        total /= static_cast<float>(perBike[bike]);
        std::printf("%s on %s: %d racers, mean %.2f s\n", difficulty.c_str(), bike.c_str(), perBike[bike],
                    total);
    }
    std::printf("%s, seed %llu: %d of %zu finished, mean %.2f s, %.1f s simulated\n%s", difficulty.c_str(),
                static_cast<unsigned long long>(seed), out.result.finished, out.result.standings.size(),
                out.meanTime, out.result.simulated,
                game::RaceSimulation::FormatStandings(out.result).c_str());
    return out;
}

void ExpectRiddenWell(const Outcome& o, const std::string& difficulty) {
    ASSERT_EQ(o.result.standings.size(), 8u) << difficulty;
    EXPECT_EQ(o.result.finished, 8) << difficulty;
    for (const auto& r : o.result.standings) {
        EXPECT_TRUE(r.finished) << difficulty << ": " << r.name;
        EXPECT_FALSE(r.knockedOut) << difficulty << ": " << r.name;
        EXPECT_EQ(r.respawns, 0) << difficulty << ": " << r.name;
        EXPECT_GE(r.topSpeed, 0.95f * r.vehicleTopSpeed)
            << difficulty << ": " << r.name << " on the straights";
        EXPECT_GT(r.bestLap, 0.0f) << difficulty << ": " << r.name;
    }
}

// Eight AI riders at each difficulty all finish three laps cleanly, without a respawn, each up to
// its bike's top speed on the straights, and the hard riders are faster than the easy ones. The grid's bikes
// are drawn at random, so the times are compared bike model by bike model: a grid with more fast bikes says
// nothing of the riders.
TEST(AiRaceTest, EveryDifficultyFinishesThreeLapsAndHardIsFasterThanEasy) {
    Outcome easy = RunRace("Easy", 7);
    ExpectRiddenWell(easy, "Easy");
    Outcome medium = RunRace("Medium", 7);
    ExpectRiddenWell(medium, "Medium");
    Outcome hard = RunRace("Hard", 7);
    ExpectRiddenWell(hard, "Hard");
    int compared = 0;
    float hardSum = 0, easySum = 0;
    for (const auto& [bike, hardTime] : hard.bikeMean) {
        auto easyTime = easy.bikeMean.find(bike);
        if (easyTime == easy.bikeMean.end()) continue;
        EXPECT_LT(hardTime, easyTime->second) << bike;
        hardSum += hardTime;
        easySum += easyTime->second;
        ++compared;
    }
    EXPECT_GE(compared, 2);
    EXPECT_LT(hardSum, easySum);
}

}  // namespace
