// The minimal race scene shipped as a file: loaded by name with the menu's stored choices, it
// counts down to "GO!" and starts the race.
#include <gtest/gtest.h>

#include "racescene/race/RaceWorld.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// The choices are stored before LoadSceneNow, as they are read while the scene loads; the test
// then steps frames until the race starts and collects the countdown texts on the way. It runs on
// a plain HeadlessWorld and reaches the managers through their instance pointers, with no
// RaceSetup to fill gaps in the scene.
TEST(MinimalRaceScene, LoadsStoredChoicesAndCountsDownToGo) {
    testing_support::HeadlessWorld w;
    racetest::ResetProcessState();
    engine::Preferences::SetString("PlayerName", "Tester");
    engine::Preferences::SetInt("Laps", 1);
    engine::Preferences::SetInt("Opponents", 2);
    engine::Preferences::SetString("AiDifficulty", "Medium");
    engine::Preferences::SetString("RaceType", "Circuit");
    LogCapture log;
    ASSERT_TRUE(w.engine().LoadSceneNow("RaceMinimal"));
    for (const char* line : {"Loading Player Name : Tester", "Loading Laps : 1", "Loading Racers : 3",
                             "Loading AI Difficulty : Meduim", "Loading Race Type : Circuit"})
        EXPECT_TRUE(log.Contains(LogLevel::Info, line)) << line;

    RaceManager* race = RaceManager::instance.get();
    ASSERT_NE(race, nullptr);
    std::vector<std::string> shown;
    // At most 540 frames, so a stuck countdown fails instead of hanging.
    for (int f = 0; f < 60 * 9 && !race->raceStarted; ++f) {
        w.Frame();
        std::string text = RaceUI::instance->racingUI.countdown.text;
        // Keeps a text only when it changes, so one shown for many frames is listed once.
        if (shown.empty() || shown.back() != text) shown.push_back(text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"", "3", "2", "1", "GO!"}));
    EXPECT_TRUE(race->raceStarted);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    auto racers = w.scene().FindObjectsOfType<Vorn::Statistics>();
    // Two stored opponents and the player.
    EXPECT_EQ(racers.size(), 3u);
    for (auto* r : racers) {
        EXPECT_FALSE(r->racerDetails.racerName.empty());
        if (r->CompareTag("Player")) {
            EXPECT_EQ(r->racerDetails.racerName, "Tester");
        } else {
            EXPECT_EQ(r->GetComponent<OpponentControl>()->difficulty, OpponentControl::AiDifficulty::Meduim);
        }
    }
    EXPECT_EQ(race->totalLaps, 1);
    EXPECT_EQ(ReplayManager::instance->replayState, ReplayManager::ReplayState::Recording);
    // The preferences set here would otherwise reach later tests.
    racetest::ResetProcessState();
}

}  // namespace
