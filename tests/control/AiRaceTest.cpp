#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/RaceSimulation.h"
#include "platform/core/Core.h"
#include "platform/store/Preferences.h"

namespace {

struct Outcome {
    game::RaceSimResult result;
    float meanTime = 0;  // seconds, over the racers that finished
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
    for (const auto& r : out.result.standings)
        if (r.finished) {
            out.meanTime += r.totalTime;
            ++n;
        }
    if (n > 0) out.meanTime /= static_cast<float>(n);
    std::printf("%s, seed %llu: %d of %zu finished, mean %.2f s, %.1f s simulated\n%s", difficulty.c_str(),
                static_cast<unsigned long long>(seed), out.result.finished, out.result.standings.size(),
                out.meanTime, out.result.simulated, game::RaceSimulation::FormatStandings(out.result).c_str());
    return out;
}

void ExpectRiddenWell(const Outcome& o, const std::string& difficulty) {
    ASSERT_EQ(o.result.standings.size(), 8u) << difficulty;
    EXPECT_EQ(o.result.finished, 8) << difficulty;
    for (const auto& r : o.result.standings) {
        EXPECT_TRUE(r.finished) << difficulty << ": " << r.name;
        EXPECT_FALSE(r.knockedOut) << difficulty << ": " << r.name;
        EXPECT_LE(r.respawns, 2) << difficulty << ": " << r.name;
        EXPECT_GT(r.bestLap, 0.0f) << difficulty << ": " << r.name;
    }
}

// Eight AI riders at each difficulty all finish three laps, none needing more than two respawns,
// and the hard riders are faster than the easy ones.
TEST(AiRaceTest, EveryDifficultyFinishesThreeLapsAndHardIsFasterThanEasy) {
    Outcome easy = RunRace("Easy", 7);
    ExpectRiddenWell(easy, "Easy");
    Outcome medium = RunRace("Medium", 7);
    ExpectRiddenWell(medium, "Medium");
    Outcome hard = RunRace("Hard", 7);
    ExpectRiddenWell(hard, "Hard");
    EXPECT_LT(hard.meanTime, easy.meanTime);
}

}  // namespace
