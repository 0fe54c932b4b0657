/*
 * Checks which panels the HUD shows in each race state and what its readouts say for each kind of
 * race and vehicle. Tests set the values on the player's statistics, drift controller or vehicle,
 * have RaceUI refresh, and compare the finished widget texts. UpdateUI builds the label texts and
 * ApplyToWidgets carries them to the widgets; tests call the two directly where a frame of the
 * race could overwrite the values they set. Vehicle controllers are disabled for the same reason.
 * The rest run through real frames, buttons and state changes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "RaceHudFixture.h"
#include "car/CarBuilder.h"
#include "car/Car_Controller.h"
#include "drift/DriftPointController.h"
#include "platform/store/Preferences.h"
#include "progress/RankManager.h"
#include "progress/Statistics.h"
#include "vehicle/BikeBuilder.h"
#include "vehicle/Motorbike_Controller.h"

namespace {

using RS = RaceManager::RaceState;
using RT = RaceManager::RaceType;

// One expected on or off flag per panel for a race state. The rows are filled by position, so a
// new flag must be added in the same place in each of them.
struct PanelRow {
    RS state;
    bool grid, race, pause, fail, complete, replay;
};

// Checks all six panels every time, so a panel left on from the state before is caught too. The
// state's number is printed to tell the rows apart.
void ExpectPanels(RaceUI& ui, const PanelRow& row) {
    EXPECT_EQ(ui.startingGridPanel->activeSelf(), row.grid) << static_cast<int>(row.state);
    EXPECT_EQ(ui.racePanel->activeSelf(), row.race) << static_cast<int>(row.state);
    EXPECT_EQ(ui.pausePanel->activeSelf(), row.pause) << static_cast<int>(row.state);
    EXPECT_EQ(ui.failRacePanel->activeSelf(), row.fail) << static_cast<int>(row.state);
    EXPECT_EQ(ui.raceCompletePanel->activeSelf(), row.complete) << static_cast<int>(row.state);
    EXPECT_EQ(ui.replayPanel->activeSelf(), row.replay) << static_cast<int>(row.state);
}

const PanelRow kGrid{RS::StartingGrid, true, false, false, false, false, false};
const PanelRow kRacing{RS::Racing, false, true, false, false, false, false};
const PanelRow kPaused{RS::Paused, false, false, true, false, false, false};

}  // namespace

TEST(RaceHudPanels, EachStateShowsOnlyItsPanelThroughTheRealTransitions) {
    HudRace w;
    RaceSetup s;
    s.configure = [](RaceManager& rm) { rm.showStartingGrid = true; };
    w.BuildWithHud(s);
    w.Seconds(1);
    ExpectPanels(w.ui(), kGrid);
    w.ui()
        .startingGridPanel->transform()
        ->Find("StartButton")
        ->gameObject()
        ->GetComponent<engine::Button>()
        ->Press();
    w.Frame();
    // The race is already in the Racing state during the countdown, so the racing panel has to
    // show before raceStarted is set.
    ExpectPanels(w.ui(), kRacing);
    w.RunToRacing();
    ASSERT_TRUE(w.race->raceStarted);
    ExpectPanels(w.ui(), kRacing);
    w.race->PauseRace();
    // No frame runs after PauseRace: the panels must change within the call itself, as frames may
    // stand still during a pause.
    ExpectPanels(w.ui(), kPaused);
    w.Frame();
    w.race->PauseRace();
    ExpectPanels(w.ui(), kRacing);

    const PanelRow table[] = {kGrid,
                              kRacing,
                              kPaused,
                              {RS::Complete, false, false, false, false, true, false},
                              {RS::KnockedOut, false, false, false, true, false, false},
                              {RS::Replay, false, false, false, false, false, true}};
    for (const PanelRow& row : table) {
        // Switches directly, which also reaches the states that the walk above did not pass
        // through.
        w.race->SwitchRaceState(row.state);
        ExpectPanels(w.ui(), row);
    }
}

TEST(RaceHudPanels, DriftRacesSwapTheResultsPanelAndShowTheMedalThresholds) {
    for (RT type : {RT::Circuit, RT::Drift}) {
        HudRace w;
        RaceSetup s;
        s.type = type;
        w.BuildWithHud(s);
        w.Frame();
        bool drift = type == RT::Drift;
        EXPECT_EQ(w.ui().driftUI.driftPanel->activeSelf(), drift);
        EXPECT_EQ(w.ui().raceResultsPanel->activeSelf(), !drift);
        EXPECT_EQ(w.ui().driftResultsPanel->activeSelf(), drift);
        // The thresholds are written with a thousands separator, and outside drift races the
        // labels stay blank.
        EXPECT_EQ(w.Shown(w.ui().driftUI.goldPoints), drift ? "10,000" : "");
        EXPECT_EQ(w.Shown(w.ui().driftUI.bronzePoints), drift ? "1,000" : "");
    }
}

TEST(RaceHudPanels, AtTheFinishOnlyTheFinishTextStaysOnTheRacingPanel) {
    HudRace w;
    w.BuildWithHud();
    w.RunToRacing();
    // The panel itself stays on after the finish, so the readouts have to be hidden below it.
    w.race->EndRace(1);
    w.Frame();
    EXPECT_TRUE(w.ui().racePanel->activeSelf());
    EXPECT_TRUE(w.ui().racingUI.finishedText.element->activeInHierarchy());
    EXPECT_EQ(w.Shown(w.ui().racingUI.finishedText), "RACE COMPLETED");
    for (const UiLabel* l : {&w.ui().racingUI.rank, &w.ui().racingUI.lap, &w.ui().vehicleUI.currentSpeed})
        EXPECT_FALSE(l->element->activeInHierarchy()) << l->element->name;
}

// Holds the full widget texts for one kind of race. An empty string means that the label must be
// blank, not that it goes unchecked.
struct KindCase {
    RT type;
    std::string rank, lap, current, total, previous;
};

TEST(RaceHudReadouts, EachRaceKindWritesItsOwnTexts) {
    // The parts are minutes, seconds and hundredths: 75.5 s is 1 minute, 15 seconds and 50
    // hundredths.
    const std::string lapClock = RaceManager::FormatTime(75.5f);  // "01:15:50"
    const std::string raceClock = RaceManager::FormatTime(190.25f);
    ASSERT_EQ(lapClock, "01:15:50");
    // With lap 2 of 3, checkpoint 3 and five checkpoints a lap, a checkpoint race counts 5 x 3 =
    // 15 in all and shows CP 3/15. A time trial gives no lap total, a drift race gives no
    // position, and elimination shows the 42 s counter in place of the lap clock.
    const KindCase cases[] = {
        {RT::Circuit, "Pos 4/4", "Lap 2/3", "Current 01:15:50", "Total " + raceClock, "Last 00:58:07"},
        {RT::LapKnockout, "Pos 4/4", "Lap 2/3", "Current 01:15:50", "Total " + raceClock, "Last 00:58:07"},
        {RT::SpeedTrap, "Pos 4/4", "Lap 2/3", "Current 01:15:50", "Total " + raceClock, "Last 00:58:07"},
        {RT::TimeTrial, "Pos 4/4", "Lap 2", "Current 01:15:50", "Total " + raceClock, "Last 00:58:07"},
        {RT::Checkpoints, "Pos 4/4", "CP 3/15", "Time : 01:15:50", "", ""},
        {RT::Elimination, "Pos 4/4", "Lap 2/3", "Time : 00:42:00", "Total " + raceClock, "Last 00:58:07"},
        {RT::Drift, "", "Lap 2/3", "Time 01:15:50", "Total " + raceClock, "Last 00:58:07"},
    };
    for (const KindCase& c : cases) {
        HudRace w;
        RaceSetup s;
        s.type = c.type;
        w.BuildWithHud(s);
        w.RunToRacing();
        w.Frame();
        RaceUI& ui = w.ui();
        ASSERT_EQ(ui.player.get(), w.playerStats());
        Vorn::Statistics* p = w.playerStats();
        // The real checkpoints are kept aside while a list of five empty references stands in, of
        // which only the length matters to the text. They go back before another frame runs, so
        // the race does not meet the empty ones.
        const auto savedCheckpoints = p->checkpoints;
        const auto savedPassed = p->passedcheckpoints;
        w.race->totalLaps = 3;
        w.race->eliminationCounter = 42;
        p->rank = 4;
        p->lap = 2;
        p->checkpoint = 3;
        p->checkpoints.assign(5, engine::Ref<engine::Transform>());
        p->currentLapTime = lapClock;
        p->totalRaceTime = raceClock;
        p->prevLapTime = "00:58:07";
        RankManager::instance->currentRacers = 4;
        // Calling the two steps by hand, in this order, keeps the race from recalculating the
        // clocks and ranks just set.
        ui.UpdateUI();
        ui.ApplyToWidgets();
        EXPECT_EQ(w.Shown(ui.racingUI.rank), c.rank) << static_cast<int>(c.type);
        EXPECT_EQ(w.Shown(ui.racingUI.lap), c.lap) << static_cast<int>(c.type);
        EXPECT_EQ(w.Shown(ui.racingUI.currentLapTime), c.current) << static_cast<int>(c.type);
        EXPECT_EQ(w.Shown(ui.racingUI.totalTime), c.total) << static_cast<int>(c.type);
        EXPECT_EQ(w.Shown(ui.racingUI.previousLapTime), c.previous) << static_cast<int>(c.type);
        // No best time has been stored for this scene, so the dashes appear in all the race kinds.
        EXPECT_EQ(w.Shown(ui.racingUI.bestLapTime), "Best --:--:--") << static_cast<int>(c.type);
        p->checkpoints = savedCheckpoints;
        p->passedcheckpoints = savedPassed;
    }
}

TEST(RaceHudReadouts, BestAndLastLapFallBackToDashes) {
    HudRace w;
    w.BuildWithHud();
    w.Frames(2);
    RaceUI& ui = w.ui();
    w.playerStats()->prevLapTime.clear();
    EXPECT_EQ(ui.GetPrevLapTime(), "Last --:--:--");
    EXPECT_EQ(ui.GetBestLapTime(), "Best --:--:--");
    // Best times are stored per scene under the scene's name, and the text is read from there on
    // each call, so the new value shows at once.
    engine::Preferences::SetString("BestTime" + w.scene().name(), "01:02:03");
    EXPECT_EQ(ui.GetBestLapTime(), "Best 01:02:03");
    // A scene whose name merely begins with this one must not supply the time.
    engine::Preferences::SetString("BestTime" + w.scene().name() + "Other", "09:09:09");
    EXPECT_EQ(ui.GetBestLapTime(), "Best 01:02:03");
}

TEST(RaceHudReadouts, DriftPointsMultiplierAndResultsWithMedals) {
    HudRace w;
    RaceSetup s;
    s.type = RT::Drift;
    w.BuildWithHud(s);
    // Added before the first frames run, so that the HUD can find it by the check below.
    auto* drift = w.player->AddComponent<DriftPointController>();
    w.Frames(2);
    RaceUI& ui = w.ui();
    ASSERT_EQ(ui.driftpointcontroller.get(), drift);
    struct Row {
        float total, current;
        int multiplier;
        std::string totalText, currentText, multiplierText;
    };
    // Points are rounded to whole numbers with separators: 12345.6 gives 12,346 and 1.5 gives 2.
    // With no current points and a multiplier of 1 both of those labels are blank, while a total
    // of zero is still written.
    const Row rows[] = {{12345.6f, 0, 1, "12,346 Pts", "", ""},
                        {0, 250, 2, "0 Pts", "+ 250 Pts", "x 2"},
                        {1000000, 1.5f, 10, "1,000,000 Pts", "+ 2 Pts", "x 10"}};
    for (const Row& r : rows) {
        drift->totalDriftPoints = r.total;
        drift->currentDriftPoints = r.current;
        drift->driftMultiplier = r.multiplier;
        ui.DriftRaceUI();
        EXPECT_EQ(ui.driftUI.totalDriftPoints.text, r.totalText);
        EXPECT_EQ(ui.driftUI.currentDriftPoints.text, r.currentText);
        EXPECT_EQ(ui.driftUI.driftMultiplier.text, r.multiplierText);
    }

    drift->totalDriftPoints = 4321;
    drift->bestDrift = 1500.4f;
    drift->longestDrift = 3.456f;
    w.playerStats()->totalRaceTime = "02:03:04";
    // Medal grade from the drift rank; a rank below bronze still shows the bronze medal.
    const std::pair<int, std::array<bool, 3>> medals[] = {{1, {true, false, false}},
                                                          {2, {false, true, false}},
                                                          {3, {false, false, true}},
                                                          {4, {false, false, true}}};
    for (const auto& [rank, shown] : medals) {
        w.playerStats()->rank = rank;
        // The medals are images switched on and off, so the results must reach the widgets before
        // they can be checked. Going through the ranks in one scene also shows that the earlier
        // medal is switched off.
        ui.ShowDriftResults();
        ui.ApplyToWidgets();
        EXPECT_EQ(ui.driftResults.gold.element->GetComponent<engine::Image>()->enabled(), shown[0]) << rank;
        EXPECT_EQ(ui.driftResults.silver.element->GetComponent<engine::Image>()->enabled(), shown[1]) << rank;
        EXPECT_EQ(ui.driftResults.bronze.element->GetComponent<engine::Image>()->enabled(), shown[2]) << rank;
    }
    // These lines do not depend on the rank, so one check after the loop is enough: 1500.4 is
    // rounded to 1,500 and 3.456 to 3.46.
    EXPECT_EQ(w.Shown(ui.driftResults.totalPoints), "Total Points : 4,321");
    EXPECT_EQ(w.Shown(ui.driftResults.driftRaceTime), "Time : 02:03:04");
    EXPECT_EQ(w.Shown(ui.driftResults.bestDrift), "Best Drift : 1,500 pts");
    EXPECT_EQ(w.Shown(ui.driftResults.longestDrift), "Longest Drift : 3.46 s");
}

TEST(RaceHudReadouts, SpeedGearNeedleAndNitroFromThePlayersBike) {
    HudRace w;
    w.BuildWithHud();
    // The bike is put on the player before the first frame, so the HUD has a controller to read
    // from the start.
    BuildMotorbike(*w.player, *FindBikeVariant("Strada"));
    auto* bike = w.player->GetComponent<Motorbike_Controller>();
    ASSERT_NE(bike, nullptr);
    bike->SetEnabled(false);  // the test sets its readings
    w.Frames(2);
    RaceUI& ui = w.ui();
    struct Row {
        Motorbike_Controller::SpeedUnit unit;
        float speed;
        std::string text;
        float needleZ;  // local z angle, 0..360
    };
    // The needle turns from -20 degrees at rest over a span of 240, and its z angle is 360 minus
    // that. Rest gives 380, which is 20. In the KPH row 240 x 120 / 220 x 0.85 is about 111.3, so
    // the turn is 91.3 and z about 268.7. A speed of 300 is past the end of the dial, so the
    // needle stops at 220, which is 140.
    const Row rows[] = {
        {Motorbike_Controller::SpeedUnit::MPH, 0, "0MPH", 20},
        {Motorbike_Controller::SpeedUnit::KPH, 120, "120KPH", 360 - (-20 + 240 * 120 / 220.0f * 0.85f)},
        {Motorbike_Controller::SpeedUnit::MPH, 300, "300MPH", 140}};
    for (const Row& r : rows) {
        bike->_speedUnit = r.unit;
        bike->currentSpeed = r.speed;
        bike->currentGear = 3;
        bike->nitroCapacity = 0.4f;
        w.Frame();
        EXPECT_EQ(w.Shown(ui.vehicleUI.currentSpeed), r.text);
        EXPECT_EQ(w.Shown(ui.vehicleUI.currentGear), "3");
        EXPECT_NEAR(ui.vehicleUI.needle->transform()->localEulerAngles().z, r.needleZ, 0.05f) << r.speed;
        EXPECT_FLOAT_EQ(ui.vehicleUI.nitroBar.element->GetComponent<engine::Image>()->fillAmount(), 0.4f);
    }
    // Fixing the count first keeps the loop below from passing on an empty list.
    ASSERT_EQ(ui.vehicleUI.nitroGauge.size(), 2u) << "the bar and its label";
    for (const auto& part : ui.vehicleUI.nitroGauge) EXPECT_TRUE(part->activeSelf()) << part->name;
}

// The cars have no nitro: their HUD shows no nitro gauge, only the speed and the gear.
TEST(RaceHudReadouts, ACarShowsSpeedAndGearButNoNitroGauge) {
    HudRace w;
    w.BuildWithHud();
    BuildCar(*w.player, *FindCarVariant("Vento"));
    auto* car = w.player->GetComponent<Car_Controller>();
    ASSERT_NE(car, nullptr);
    car->SetEnabled(false);  // the test sets its readings
    car->_speedUnit = Car_Controller::SpeedUnit::KPH;
    car->currentSpeed = 87;
    car->currentGear = 4;
    w.Frames(2);
    RaceUI& ui = w.ui();
    EXPECT_EQ(w.Shown(ui.vehicleUI.currentSpeed), "87KPH");
    EXPECT_EQ(w.Shown(ui.vehicleUI.currentGear), "4");
    ASSERT_EQ(ui.vehicleUI.nitroGauge.size(), 2u);
    for (const auto& part : ui.vehicleUI.nitroGauge) {
        ASSERT_NE(part.get(), nullptr);
        // The parts are still there but must not be visible, whether they or a parent were
        // switched off.
        EXPECT_FALSE(part->activeInHierarchy()) << part->name;
    }
}

TEST(RaceHudReadouts, WrongWayWarningOnlyWhileRacingTheWrongWay) {
    HudRace w;
    w.BuildWithHud();
    w.RunToRacing();
    RaceUI& ui = w.ui();
    auto* image = ui.racingUI.wrongwayImage.element->GetComponent<engine::Image>();
    // The warning has to clear and then come back, so a flag that works only once would fail on
    // the third pass.
    for (bool wrong : {true, false, true}) {
        w.playerStats()->goingWrongway = wrong;
        // Refreshed without a frame, so the race cannot work out the direction again and undo the
        // value set above.
        ui.UpdateUI();
        ui.ApplyToWidgets();
        EXPECT_EQ(w.Shown(ui.racingUI.wrongwayText), wrong ? "Wrong Way!" : "");
        EXPECT_EQ(image->enabled(), wrong);
    }
}

TEST(RaceHudCountdown, TheCountdownLabelShowsEachNumberThenGo) {
    HudRace w;
    w.BuildWithHud();
    std::vector<std::string> seen;
    // The limit on frames ends the test if the countdown never finishes.
    for (int i = 0; i < 900; ++i) {
        w.Frame();
        std::string t = w.Shown(w.ui().racingUI.countdown);
        // Only a change to a new text is noted, since each number stays up for many frames. Blank
        // gaps are skipped, so a number that returns after one is not counted twice.
        if (!t.empty() && (seen.empty() || seen.back() != t)) seen.push_back(t);
        // Both conditions are needed: GO! may still be on screen once the race has started, and
        // the label may be blank before the countdown begins.
        if (w.race->raceStarted && t.empty()) break;
    }
    const std::vector<std::string> expected = {"3", "2", "1", "GO!"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(w.Shown(w.ui().racingUI.countdown), "");
}
