/*
 * Checks how racers are ordered and when their positions are written. Each test builds a
 * RankWorld, sets completions, speeds or drift points by hand, and then either calls SortRanks and
 * SetCarRank itself or lets frames run so that the manager's timer does it. SortRanks changes the
 * order in racerRanks and reads the present positions to settle ties; SetCarRank writes the
 * positions back into each racer's Statistics. After a racer is added or knocked out,
 * RefreshRacerCount has to run before the next sort.
 */
#include "progress/RankManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drift/DriftPointController.h"
#include "progress/ProgressTracker.h"
#include "progress/Statistics.h"
#include "race/RaceManager.h"
#include "support/HeadlessWorld.h"

namespace {

// A race manager and a rank manager on one object, plus a given number of racers named R0, R1 and
// so on. The race type is set before the rank manager is added, and the racers keep position 0
// until a test or SetCarRank writes one.
struct RankWorld {
    testing_support::HeadlessWorld world;
    RaceManager* race = nullptr;
    RankManager* ranks = nullptr;
    std::vector<engine::GameObject*> racers;

    explicit RankWorld(int count, RaceManager::RaceType type = RaceManager::RaceType::Circuit) {
        engine::GameObject* manager = world.Create("RaceManager");
        race = manager->AddComponent<RaceManager>();
        race->SetEnabled(false);  // settings only: no spawning in these scenes
        race->_raceType = type;
        ranks = manager->AddComponent<RankManager>();
        for (int k = 0; k < count; ++k) {
            engine::GameObject* r = world.Create("Racer " + std::to_string(k));
            r->AddComponent<Vorn::Statistics>()->racerDetails.racerName = "R" + std::to_string(k);
            r->AddComponent<ProgressTracker>();
            racers.push_back(r);
        }
        // Has to come after the last racer is created, because this call is what collects them
        // into the rank manager.
        ranks->RefreshRacerCount();
    }
    Vorn::Statistics& stats(int k) {
        return *racers[static_cast<size_t>(k)]->GetComponent<Vorn::Statistics>();
    }
    ProgressTracker& tracker(int k) {
        return *racers[static_cast<size_t>(k)]->GetComponent<ProgressTracker>();
    }
    // Racer names of the standings, leader first.
    std::vector<std::string> Order() {
        std::vector<std::string> out;
        // A slot without a racer is listed as a dash, so it shows up in a failed comparison
        // instead of being a null access.
        for (auto& line : ranks->racerRanks)
            out.push_back(line.racer ? line.racer->GetComponent<Vorn::Statistics>()->racerDetails.racerName
                                     : "-");
        return out;
    }
};

}  // namespace

// Ties are settled by the position a racer holds now, so two equal racers do not swap places from
// one sort to the next.
TEST(RankManager, OrdersByCompletionAndKeepsThePresentOrderOnTies) {
    struct Case {
        const char* name;
        std::vector<float> completion;
        std::vector<int> rank;  // current positions
        std::vector<std::string> expected;
    };
    // In the fourth case R0 is only 0.01 ahead but holds position 2, and still goes first:
    // positions matter only when the completions are equal.
    const Case cases[] = {
        {"plain order", {10, 30, 20}, {0, 0, 0}, {"R1", "R2", "R0"}},
        {"tie: the one ahead now stays ahead", {50, 50}, {2, 1}, {"R1", "R0"}},
        {"tie, the other way round", {50, 50}, {1, 2}, {"R0", "R1"}},
        {"one rounding step beats any position", {50.01f, 50}, {2, 1}, {"R0", "R1"}},
        {"three-way tie follows the positions", {12.5f, 12.5f, 12.5f}, {3, 1, 2}, {"R1", "R2", "R0"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RankWorld w(static_cast<int>(k.completion.size()));
        for (size_t i = 0; i < k.completion.size(); ++i) {
            w.tracker(static_cast<int>(i)).raceCompletion = k.completion[i];
            // Written by hand in place of an earlier SetCarRank, to give the sort its present
            // positions.
            w.stats(static_cast<int>(i)).rank = k.rank[i];
        }
        w.ranks->SortRanks();
        EXPECT_EQ(w.Order(), k.expected);
    }
}

TEST(RankManager, PositionOffsetNeverOutweighsACompletionStep) {
    // Position 100 at one step ahead still beats position 1.
    RankWorld w(100);
    // Racer k holds position k + 1, so racer 99 starts from position 100. Once it is 0.01 ahead it
    // leads, and the other 99 tie at 50 and follow by position, from R0 to R98.
    for (int k = 0; k < 100; ++k) {
        w.tracker(k).raceCompletion = 50;
        w.stats(k).rank = k + 1;
    }
    w.tracker(99).raceCompletion = 50.01f;
    w.ranks->SortRanks();
    EXPECT_EQ(w.Order().front(), "R99");
    EXPECT_EQ(w.Order()[1], "R0");
    EXPECT_EQ(w.Order().back(), "R98");
}

TEST(RankManager, SpeedTrapRaceOrdersBySpeedRecord) {
    RankWorld w(3, RaceManager::RaceType::SpeedTrap);
    // Chosen so that the two orders differ: completion would give R0, R2, R1, while the speeds
    // 310.5, 200 and 120 give R1, R2, R0.
    const float completion[] = {90, 10, 50};
    const float speeds[] = {120, 310.5f, 200};
    for (int k = 0; k < 3; ++k) {
        w.tracker(k).raceCompletion = completion[k];
        w.stats(k).speedRecord = speeds[k];
    }
    w.ranks->SortRanks();
    EXPECT_EQ(w.Order(), (std::vector<std::string>{"R1", "R2", "R0"}));
}

TEST(RankManager, PositionsAreWrittenByTheRepeatingTimer) {
    RankWorld w(3);
    w.tracker(0).raceCompletion = 5;
    w.tracker(1).raceCompletion = 15;
    w.tracker(2).raceCompletion = 10;
    // Frames of 1/60 s. The first write comes 0.1 s after the start, then every 0.5 s; the order
    // is refreshed every frame in between.
    w.world.Frames(4);  // 4/60 s: nothing written yet
    // Position 0 means that none has been written yet.
    EXPECT_EQ(w.stats(0).rank, 0);
    w.world.Frames(4);  // past 0.1 s
    EXPECT_EQ(w.stats(1).rank, 1);
    EXPECT_EQ(w.stats(2).rank, 2);
    EXPECT_EQ(w.stats(0).rank, 3);

    w.tracker(0).raceCompletion = 20;  // racer 0 takes the lead
    // 11 frames in all, about 0.18 s: after the write at 0.1 s and well before the one at 0.6 s.
    w.world.Frames(3);
    EXPECT_EQ(w.Order().front(), "R0") << "the order follows at once";
    EXPECT_EQ(w.stats(0).rank, 3) << "the position waits for the next write";
    // 38 frames in all, about 0.63 s, so the second write has happened.
    w.world.Frames(27);  // past 0.6 s
    EXPECT_EQ(w.stats(0).rank, 1);
    EXPECT_EQ(w.stats(1).rank, 2);
    EXPECT_EQ(w.stats(2).rank, 3);
}

TEST(RankManager, KnockedOutRacersStayAtTheEndWithTheirLastRank) {
    struct Case {
        const char* name;
        int out;  // racer knocked out (index); the others' completions follow
        std::vector<std::string> expected;
    };
    // Completions: R0 40, R1 30, R2 20, R3 10 (positions 1..4).
    const Case cases[] = {
        {"the last one", 3, {"R0", "R1", "R2", "R3"}},
        // A racer timed out from second place: nobody is lost or listed twice.
        {"one from the middle", 1, {"R0", "R2", "R3", "R1"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RankWorld w(4);
        for (int i = 0; i < 4; ++i) w.tracker(i).raceCompletion = 40.0f - 10.0f * static_cast<float>(i);
        // Sorting and writing once before the knockout gives each racer a real position, 1 to 4,
        // for the knocked-out one to keep.
        w.ranks->SortRanks();
        w.ranks->SetCarRank();
        const int lastRank = w.stats(k.out).rank;

        w.stats(k.out).knockedOut = true;
        // Setting the flag alone moves nobody; this call takes the racer out of racerStats and
        // currentRacers, while totalRacers still counts all who started.
        w.ranks->RefreshRacerCount();
        EXPECT_EQ(w.ranks->totalRacers, 4);
        EXPECT_EQ(w.ranks->currentRacers, 3);
        EXPECT_EQ(w.ranks->racerStats.size(), 3u);
        // Repeated because a knocked-out racer must hold its slot and its position through later
        // sorts and writes, not just the first.
        for (int frame = 0; frame < 3; ++frame) {
            w.ranks->SortRanks();
            w.ranks->SetCarRank();
        }
        EXPECT_EQ(w.Order(), k.expected);
        EXPECT_EQ(w.stats(k.out).rank, lastRank);
        // Of the four names, expected[2] is the last one still riding. Its final character is
        // turned into an index: for R3, '3' - '0' is 3. This works only while the indices have one
        // digit.
        EXPECT_EQ(w.race->GetLastPlace(), &w.stats(k.expected[2].back() - '0'));
    }
}

// R3 goes out first and R2 second, so R2 has to be placed in front of R3. Sending each new
// knockout to the very end would give R0, R1, R3, R2.
TEST(RankManager, LaterKnockoutsGoAheadOfEarlierOnes) {
    RankWorld w(4);
    for (int i = 0; i < 4; ++i) w.tracker(i).raceCompletion = 40.0f - 10.0f * static_cast<float>(i);
    w.ranks->SortRanks();
    w.stats(3).knockedOut = true;
    w.ranks->RefreshRacerCount();
    w.ranks->SortRanks();
    w.stats(2).knockedOut = true;
    w.ranks->RefreshRacerCount();
    w.ranks->SortRanks();
    EXPECT_EQ(w.ranks->currentRacers, 2);
    EXPECT_EQ(w.Order(), (std::vector<std::string>{"R0", "R1", "R2", "R3"}));
}

TEST(RankManager, MoreThanAHundredRacersRanksTheFirstHundredAndSaysSoOnce) {
    // Must exist before the world, whose constructor already collects the racers and logs the
    // error.
    engine::LogCapture log;
    RankWorld w(120);
    w.ranks->RefreshRacerCount();  // a second collection says nothing new
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(w.ranks->totalRacers, 120);
    EXPECT_EQ(w.ranks->currentRacers, 100);
    EXPECT_EQ(w.ranks->racerRanks.size(), 100u);
    // Racers 100 to 119 get the highest completions of all and still keep position 0, because they
    // were never collected. Among the first hundred, racer k ends at position 100 - k.
    for (int k = 0; k < 120; ++k) w.tracker(k).raceCompletion = static_cast<float>(k);
    // 10 frames are about 0.17 s, past the first write at 0.1 s and before the next at 0.6 s.
    w.world.Frames(10);  // sort every frame, one position write
    EXPECT_EQ(w.stats(99).rank, 1);
    EXPECT_EQ(w.stats(0).rank, 100);
    for (int k = 100; k < 120; ++k) EXPECT_EQ(w.stats(k).rank, 0) << k;
}

// In a drift race the position is a medal earned by points, so racers can share one: 10000 gives
// 1, from 5000 gives 2, from 1000 gives 3 and anything less gives 4. The values 10000, 5000 and
// 1000 sit exactly on the limits and count as reached.
TEST(RankManager, DriftRaceWritesMedalRanks) {
    RankWorld w(6, RaceManager::RaceType::Drift);
    const float points[] = {6000, 999, 10000, 1000, 5000, 0};
    const int medal[] = {2, 4, 1, 3, 2, 4};
    // Stops at 5 on purpose, leaving the sixth racer without the component.
    for (int k = 0; k < 5; ++k)
        w.racers[static_cast<size_t>(k)]->AddComponent<DriftPointController>()->totalDriftPoints = points[k];
    // Racer 5 has no drift component: it scores nothing.
    w.ranks->SortRanks();
    w.ranks->SetCarRank();
    for (int k = 0; k < 6; ++k) EXPECT_EQ(w.stats(k).rank, medal[k]) << k;
}
