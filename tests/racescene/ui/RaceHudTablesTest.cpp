/*
 * Checks the HUD's lists and messages: the in-race standings, the results and starting grid
 * tables, the reward and failure texts and the timed race messages. The tests write racer or
 * ranking data straight into the running scene, let a frame or a direct RaceUI call turn it into
 * text, and compare the rows with the racers in RankManager's order. Since a frame can change that
 * order, the ranking is read again after frames that follow a change. The message tests work by
 * elapsed time instead.
 */
#include <gtest/gtest.h>

#include "RaceHudFixture.h"
#include "progress/RankManager.h"
#include "progress/Statistics.h"

namespace {

using RS = RaceManager::RaceState;
using RT = RaceManager::RaceType;

// Keeps the order of racerRanks, so index i matches row i of the HUD tables. An entry without a
// racer gives a null pointer instead of being skipped, which keeps the later indexes in step.
std::vector<Vorn::Statistics*> RankedRacers() {
    std::vector<Vorn::Statistics*> out;
    for (const RankManager::Ranker& r : RankManager::instance->racerRanks)
        out.push_back(r.racer ? r.racer->GetComponent<Vorn::Statistics>() : nullptr);
    return out;
}

}  // namespace

TEST(RaceHudStandings, OneNumberedRowPerRacerWithThePlayerInGreen) {
    HudRace w;
    w.BuildWithHud();
    w.RunToRacing();
    w.Frame();
    RaceUI& ui = w.ui();
    const auto& rows = ui.racingUI.inRaceStandings;
    ASSERT_EQ(rows.size(), 10u);
    auto racers = RankedRacers();
    ASSERT_EQ(racers.size(), 4u);
    for (size_t i = 0; i < rows.size(); ++i) {
        // The list has ten fixed rows for four racers. Rows 4 to 9 are switched off but still
        // carry their numbers, so the position is checked before the spare rows are skipped.
        EXPECT_EQ(rows[i].container->activeSelf(), i < 4) << i;
        EXPECT_EQ(w.Shown(rows[i].position), std::to_string(i + 1));
        if (i >= 4) continue;
        EXPECT_EQ(w.Shown(rows[i].name), racers[i]->racerDetails.racerName);
        bool isPlayer = racers[i] == w.playerStats();
        engine::Color c = w.TextOf(rows[i].name)->color;
        // Compares both ways: the player's name must be pure green and no other racer's name may
        // be.
        EXPECT_EQ(c.r == 0 && c.g == 1 && c.b == 0, isPlayer) << i;
    }
}

TEST(RaceHudStandings, ASoloRaceShowsNoStandings) {
    HudRace w;
    RaceSetup s;
    s.totalRacers = 1;
    s.playerStartRank = 1;
    w.BuildWithHud(s);
    w.RunToRacing();
    w.Frame();
    // A lone player does not get a row either.
    for (const RacerInfoUI& row : w.ui().racingUI.inRaceStandings) EXPECT_FALSE(row.container->activeSelf());
}

TEST(RaceHudStandings, SpeedTrapRowsCarryTheTrapTotalInMph) {
    HudRace w;
    RaceSetup s;
    s.type = RT::SpeedTrap;
    w.BuildWithHud(s);
    w.RunToRacing();
    RankManager::instance->racerRanks[0].speedRecord = 312;
    // Called directly so that no frame runs between writing the record and using it. The label's
    // own text is read below because the widgets have not been refreshed yet.
    w.ui().ShowInRaceStandings();
    auto racers = RankedRacers();
    EXPECT_EQ(w.ui().racingUI.inRaceStandings[0].name.text, racers[0]->racerDetails.racerName + " [312 mph]");
}

TEST(RaceHudResults, KnockedOutRunningAndFinishedRowsInRankOrder) {
    HudRace w;
    RaceSetup s;
    s.type = RT::LapKnockout;
    w.BuildWithHud(s);
    w.RunToRacing();
    auto racers = RankedRacers();
    ASSERT_EQ(racers.size(), 4u);
    // Covers the possible mixes by rank: finished, knocked out and finished, knocked out only, and
    // the fourth racer left running.
    racers[0]->finishedRace = true;
    racers[0]->bestLapTime = "00:55:10";
    racers[1]->knockedOut = true;
    racers[1]->finishedRace = true;
    racers[2]->knockedOut = true;
    w.race->SwitchRaceState(RS::Complete);
    w.Frame();
    racers = RankedRacers();
    const auto& rows = w.ui().raceResults;
    for (size_t i = 0; i < 4; ++i) {
        const Vorn::Statistics* r = racers[i];
        // Being knocked out wins over having finished, so the racer with both flags shows no time.
        std::string expect = r->knockedOut     ? "Knocked Out"
                             : r->finishedRace ? r->totalRaceTime
                                               : "Running...";
        EXPECT_EQ(w.Shown(rows[i].totalTime), expect) << i;
        EXPECT_EQ(w.Shown(rows[i].position), std::to_string(r->rank));
        EXPECT_EQ(w.Shown(rows[i].name), r->racerDetails.racerName);
        EXPECT_EQ(w.Shown(rows[i].bestLapTime), r->bestLapTime.empty() ? "--:--:--" : r->bestLapTime);
    }
    // There are only four racers, so the fifth row has to stay blank.
    EXPECT_EQ(w.Shown(rows[4].name), "");
    // A racer still riding gets its time as soon as it finishes.
    Vorn::Statistics* running = nullptr;
    for (Vorn::Statistics* r : racers)
        if (!r->knockedOut && !r->finishedRace) running = r;
    ASSERT_NE(running, nullptr);
    running->finishedRace = true;
    w.Frame();
    racers = RankedRacers();
    // Finishing may have moved the racer in the ranking, so its row is looked up afresh.
    size_t at = std::find(racers.begin(), racers.end(), running) - racers.begin();
    EXPECT_EQ(w.Shown(rows[at].totalTime), running->totalRaceTime);
    // Without this, the comparison above would also pass with two empty strings.
    EXPECT_NE(running->totalRaceTime, "");
}

TEST(RaceHudResults, StartingGridListsEveryRacerWithItsBike) {
    HudRace w;
    RaceSetup s;
    // The fixture runs this before it loads the HUD part, so the HUD finds the grid already
    // requested.
    s.configure = [](RaceManager& rm) { rm.showStartingGrid = true; };
    w.BuildWithHud(s);
    w.Seconds(0.5f);
    ASSERT_EQ(w.race->_raceState, RaceManager::RaceState::StartingGrid);
    auto racers = RankedRacers();
    for (size_t i = 0; i < racers.size(); ++i) {
        EXPECT_EQ(w.Shown(w.ui().startingGrid[i].position), std::to_string(racers[i]->rank));
        EXPECT_EQ(w.Shown(w.ui().startingGrid[i].name), racers[i]->racerDetails.racerName);
        EXPECT_EQ(w.Shown(w.ui().startingGrid[i].vehicleName), racers[i]->racerDetails.vehicleName);
    }
}

TEST(RaceHudTexts, RewardAndFailureTexts) {
    HudRace w;
    w.BuildWithHud();
    w.Frame();
    RaceUI& ui = w.ui();
    ui.SetRewardText("1,500", "", "");
    // An empty argument leaves the earlier text alone: the currency line from the first call must
    // survive this one, and the track line, empty in both calls, stays blank.
    ui.SetRewardText("", "Falco", "");
    ui.SetFailRace("KNOCKED OUT", "You were knocked out of the race.");
    w.Frame();
    EXPECT_EQ(w.Shown(ui.rewardTexts.rewardCurrency), "You won : 1,500 Cr");
    EXPECT_EQ(w.Shown(ui.rewardTexts.rewardVehicle), "You Unlocked : Falco");
    EXPECT_EQ(w.Shown(ui.rewardTexts.rewardTrack), "");
    EXPECT_EQ(w.Shown(ui.failTitle), "KNOCKED OUT");
    EXPECT_EQ(w.Shown(ui.failReason), "You were knocked out of the race.");
}

TEST(RaceHudMessages, WaitingMessagesComeBackNewestFirstInWhiteAndStandStillWhilePaused) {
    HudRace w;
    w.BuildWithHud();
    w.RunToRacing();
    RaceUI& ui = w.ui();
    const engine::Color red{1, 0, 0, 1};
    // Red has a green value of 0 and white has 1, so the green channel alone tells below whether a
    // message kept its own colour.
    ui.ShowRaceInfo("first", 1, red);
    w.Frames(10);
    ui.ShowRaceInfo("second", 5, red);
    ui.ShowRaceInfo("third", 5, red);
    w.Frame();
    EXPECT_EQ(w.Shown(ui.racingUI.raceInfo), "first");
    EXPECT_EQ(w.TextOf(ui.racingUI.raceInfo)->color.g, 0);
    // The message on screen is not counted among the waiting ones.
    EXPECT_EQ(ui.raceInfos.size(), 2u);

    // Paused: nothing moves on.
    w.race->PauseRace();
    // Three seconds would be more than enough to end the first message if its clock ran during the
    // pause.
    w.Seconds(3);
    EXPECT_EQ(w.Shown(ui.racingUI.raceInfo), "first");
    w.race->PauseRace();

    // The hold of 1 s and the half-second fade, then the newest waiting one, white, for 2 s.
    w.Seconds(1.6f);
    // Counted from the resume, the third message starts by about 1.5 s and the second by about 4
    // s, which ends by about 6.5 s. The checks fall at 1.6, 3.4, 4.2 and 6.8 s. The 5 s asked for
    // by the waiting messages plays no part.
    EXPECT_EQ(w.Shown(ui.racingUI.raceInfo), "third");
    EXPECT_EQ(w.TextOf(ui.racingUI.raceInfo)->color.g, 1);
    w.Seconds(1.8f);
    EXPECT_EQ(w.Shown(ui.racingUI.raceInfo), "third");
    w.Seconds(0.8f);
    EXPECT_EQ(w.Shown(ui.racingUI.raceInfo), "second");
    w.Seconds(2.6f);
    EXPECT_EQ(w.Shown(ui.racingUI.raceInfo), "");
    EXPECT_TRUE(ui.raceInfos.empty());
}

TEST(RaceHudMessages, DriftStatusClearsAfterTwoSeconds) {
    HudRace w;
    w.BuildWithHud();
    w.Frame();
    RaceUI& ui = w.ui();
    ui.ShowDriftRaceInfo("Drift Failed!", {1, 0, 0, 1});
    // The checks at 1.5 s and 2.2 s lie on either side of the two-second limit.
    w.Seconds(1.5f);
    EXPECT_EQ(w.Shown(ui.driftUI.driftStatus), "Drift Failed!");
    w.Seconds(0.7f);
    EXPECT_EQ(w.Shown(ui.driftUI.driftStatus), "");
}
