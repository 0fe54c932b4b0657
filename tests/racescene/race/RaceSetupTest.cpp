// From scene start to the grid: race-kind adjustments, the route's nodes, the clamps and grid
// placement, which opponents are spawned where, names and markers, and scenes missing a manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "camera/RacerName.h"
#include "camera/RacerPointer.h"
#include "racescene/race/RaceWorld.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using racetest::RaceSetup;
using racetest::RaceWorld;
using RT = RaceManager::RaceType;
using TT = RaceManager::TimerType;
using MS = SoundManager::MusicStart;

// These tests look at the scene at two moments. Right after Build nothing has been spawned, so the
// race-kind tests call ApplyRaceTypeSettings themselves and see only its changes. The first Frame
// then applies the kind, clamps the racers to the spawn points and puts them on the grid, and the
// grid, name and marker tests read the result. Tests with random draws seed engine::Random before
// Build, so a failure can be repeated. The last ones leave out managers or the player's vehicle.
TEST(RaceKindAdjustments, EachKindChangesItsSettings) {
    struct Case {
        RT type;
        int racersIn;
        bool timeLimit;
        int racers, laps;
        TT timer;
        bool replay, grid;
        float eliminationCounter;
    };
    // The scene starts with 3 laps, a count-down timer, replay and starting grid on, and an
    // elimination interval of 45 s, so that every change shows.
    const Case cases[] = {
        {RT::Circuit, 4, false, 4, 3, TT::CountUp, true, true, 0},
        {RT::LapKnockout, 6, false, 6, 5, TT::CountUp, true, true, 0},
        {RT::LapKnockout, 1, false, 2, 1, TT::CountUp, true, true, 0},
        {RT::LapKnockout, -3, false, 2, 1, TT::CountUp, true, true, 0},
        {RT::TimeTrial, 5, false, 1, 3, TT::CountUp, false, false, 0},
        {RT::SpeedTrap, 4, false, 4, 3, TT::CountDown, true, true, 0},
        {RT::Checkpoints, 4, false, 4, 3, TT::CountDown, true, true, 0},
        {RT::Elimination, 1, false, 2, 3, TT::CountDown, true, true, 45},
        {RT::Elimination, 5, false, 5, 3, TT::CountDown, true, true, 45},
        {RT::Drift, 5, false, 1, 3, TT::CountUp, true, false, 0},
        {RT::Drift, 5, true, 1, 3, TT::CountDown, true, false, 0},
    };
    // LapKnockout needs one lap for each racer to be removed, so laps are racers minus one: 6
    // racers give 5 laps, and 1 or -3 are first raised to 2 and give 1. Elimination also needs at
    // least two. TimeTrial and Drift always drop to one racer and no grid, but only TimeTrial
    // turns the replay off. Drift keeps the count-down timer only when it has a time limit, and
    // the elimination counter is filled only for Elimination.
    for (const Case& c : cases) {
        RaceWorld w;
        RaceSetup s;
        s.type = c.type;
        s.totalRacers = c.racersIn;
        s.configure = [&](RaceManager& rm) {
            rm.timeLimit = c.timeLimit;
            rm.timerType = TT::CountDown;
            rm.showStartingGrid = true;
            rm.eliminationTime = 45;
        };
        w.Build(s);
        // Called without running a frame, so no clamp or spawning can mix into the values below.
        w.race->ApplyRaceTypeSettings();
        const char* kind = engine::EnumName(c.type);
        EXPECT_EQ(w.race->totalRacers, c.racers) << kind << " " << c.racersIn;
        EXPECT_EQ(w.race->totalLaps, c.laps) << kind << " " << c.racersIn;
        EXPECT_EQ(w.race->timerType, c.timer) << kind;
        EXPECT_EQ(w.race->enableReplay, c.replay) << kind;
        EXPECT_EQ(w.race->showStartingGrid, c.grid) << kind;
        EXPECT_FLOAT_EQ(w.race->eliminationCounter, c.eliminationCounter) << kind;
    }
}

// Only BeforeCountdown is changed; the other two settings must come through as they were.
TEST(RaceKindAdjustments, TimeTrialMovesMusicBeforeTheCountdownToAfterIt) {
    const std::pair<MS, MS> cases[] = {{MS::BeforeCountdown, MS::AfterCountdown},
                                       {MS::Immediate, MS::Immediate},
                                       {MS::AfterCountdown, MS::AfterCountdown}};
    for (auto [before, after] : cases) {
        RaceWorld w;
        RaceSetup s;
        s.type = RT::TimeTrial;
        s.soundManager = true;
        w.Build(s);
        // Set after Build because the SoundManager instance comes from the scene, and before the
        // call that reads it.
        SoundManager::instance->musicStart = before;
        w.race->ApplyRaceTypeSettings();
        EXPECT_EQ(SoundManager::instance->musicStart, after);
    }
}

// The order of two steps matters here. The laps come from the 8 racers asked for, giving 7, and
// only then are the racers cut to the 4 spawn points. The other way round the race would have 3
// laps.
TEST(RaceKindAdjustments, KnockoutLapsUseTheRacersBeforeTheSpawnClamp) {
    RaceWorld w;
    RaceSetup s;
    s.type = RT::LapKnockout;
    s.totalRacers = 8;
    s.spawnPoints = 4;
    s.playerStartRank = 1;
    w.Build(s);
    w.Frame();
    EXPECT_EQ(w.race->totalRacers, 4);
    EXPECT_EQ(w.race->totalLaps, 7);
}

TEST(RaceRoute, NodesFaceTheNextAndTheLastFacesTheFirst) {
    RaceWorld w;
    w.Build(RaceSetup{});
    w.Frame();
    std::vector<engine::Transform*> nodes;
    for (engine::Transform* t : w.race->pathContainer->children()) nodes.push_back(t);
    ASSERT_EQ(nodes.size(), 4u);
    for (size_t i = 0; i < nodes.size(); ++i) {
        // The modulo closes the loop, so the last node is compared with the first. Both directions
        // have length one, so a dot product of 1 means that they are the same.
        engine::Vector3 to = (nodes[(i + 1) % 4]->position() - nodes[i]->position()).normalized();
        EXPECT_NEAR(engine::Vector3::Dot(nodes[i]->forward(), to), 1.0f, 1e-4f) << i;
    }
    EXPECT_NEAR(w.race->raceDistance, 400.0f, 1e-3f);
}

// Grid index of every racer, found from where it stands.
int GridIndexOf(RaceWorld& w, engine::GameObject* racer) {
    // The tolerance is small, so this works only while racers still stand exactly on their places;
    // -1 means that the racer is on none of them. Indices count from 0.
    engine::Transform* grid = w.spawnContainer->transform();
    for (int i = 0; i < grid->childCount(); ++i)
        if ((grid->GetChild(i)->position() - racer->transform()->position()).magnitude() < 1e-3f) return i;
    return -1;
}

// Both numbers are clamped to the 6 spawn points: 8 racers become 6, and the player's place 8
// becomes 6, which is index 5. The five opponents then fill indices 0 to 4.
TEST(RaceGrid, MoreRacersThanSpawnPoints) {
    RaceWorld w;
    RaceSetup s;
    s.spawnPoints = 6;
    s.totalRacers = 8;
    s.playerStartRank = 8;
    s.opponentTemplates = 5;
    w.Build(s);
    w.Frame();
    EXPECT_EQ(w.race->totalRacers, 6);
    EXPECT_EQ(w.race->playerStartRank, 6);
    std::vector<Vorn::Statistics*> opponents = w.Opponents();
    ASSERT_EQ(opponents.size(), 5u);
    // A set drops repeats, so finding five different indices also proves that no two opponents
    // share a place.
    std::set<int> places;
    for (auto* o : opponents) places.insert(GridIndexOf(w, o->gameObject()));
    EXPECT_EQ(places, (std::set<int>{0, 1, 2, 3, 4}));  // the 6th place is the player's
    EXPECT_EQ(w.race->spawnpoints.size(), 6u);
}

// The draw runs from 1 to the racers minus one, so 6 racers give places 1 to 5. A player alone
// still gets place 1, which is why the upper limit below never goes under 1.
TEST(RaceGrid, RandomPlayerPlaceIsNeverLast) {
    for (int racers : {1, 2, 3, 6}) {
        std::set<int> seen;
        for (int seed = 1; seed <= 40; ++seed) {
            RaceWorld w;
            engine::Random::InitState(static_cast<uint64_t>(seed));
            RaceSetup s;
            s.spawnPoints = 6;
            s.totalRacers = racers;
            s.playerSpawn = RaceManager::PlayerSpawnPosition::Randomized;
            s.opponentTemplates = 6;
            w.Build(s);
            w.Frame();
            // Ranks count from 1 and grid indices from 0, so the player's own index is one less
            // than the rank.
            int rank = w.race->playerStartRank;
            seen.insert(rank);
            EXPECT_GE(rank, 1);
            EXPECT_LE(rank, std::max(1, racers - 1)) << racers << " racers";
            EXPECT_EQ(static_cast<int>(w.Opponents().size()), racers - 1);
            // The player's grid place stays free of opponents.
            for (auto* o : w.Opponents()) EXPECT_NE(GridIndexOf(w, o->gameObject()), rank - 1);
        }
        // Forty seeds are enough for each allowed place to turn up. With one or two racers there
        // is only place 1 to draw.
        if (racers >= 3) {
            EXPECT_EQ(static_cast<int>(seen.size()), racers - 1) << "every place but the last is drawn";
        }
    }
}

// With the player on the last place the opponents take indices 0 to 2, so the template number and
// the grid index must agree: Opponent1 stands at index 1.
TEST(RaceGrid, OrderSpawningTakesTheTemplatesInListOrder) {
    RaceWorld w;
    RaceSetup s;
    s.aiSpawn = RaceManager::AISpawnType::Order;
    s.opponentTemplates = 3;
    s.playerStartRank = 4;
    w.Build(s);
    w.Frame();
    EXPECT_EQ(w.race->_aiSpawnType, RaceManager::AISpawnType::Order);
    // Each template leaves the list when it is used, so three opponents empty a list of three.
    EXPECT_TRUE(w.race->opponentCars.empty());
    for (auto* o : w.Opponents())
        EXPECT_EQ(o->racerDetails.vehicleName, "Opponent" + std::to_string(GridIndexOf(w, o->gameObject())));
}

// Two templates cannot fill three places in order, so the manager itself switches to random
// spawning and allows repeats, whatever the scene asked for.
TEST(RaceGrid, TooFewTemplatesForceRandomSpawningWithDuplicates) {
    RaceWorld w;
    RaceSetup s;
    s.aiSpawn = RaceManager::AISpawnType::Order;
    s.opponentTemplates = 2;
    w.Build(s);
    w.Frame();
    EXPECT_EQ(w.race->_aiSpawnType, RaceManager::AISpawnType::Randomized);
    EXPECT_TRUE(w.race->allowDuplicateRacers);
    EXPECT_EQ(w.Opponents().size(), 3u);
    EXPECT_EQ(w.race->opponentCars.size(), 2u);  // duplicates leave the list whole
}

// Three templates for three opponents leave no room for a repeat, so any order is fine but each
// must appear once.
TEST(RaceGrid, RandomWithoutDuplicatesUsesEveryTemplateOnce) {
    for (int seed = 1; seed <= 10; ++seed) {
        RaceWorld w;
        engine::Random::InitState(static_cast<uint64_t>(seed));
        RaceSetup s;
        s.opponentTemplates = 3;
        w.Build(s);
        w.Frame();
        // A multiset keeps repeats, so a template used twice would show up here.
        std::multiset<std::string> used;
        for (auto* o : w.Opponents()) used.insert(o->racerDetails.vehicleName);
        EXPECT_EQ(used, (std::multiset<std::string>{"Opponent0", "Opponent1", "Opponent2"}));
        EXPECT_FALSE(w.race->allowDuplicateRacers);
    }
}

TEST(RaceGrid, NeverMoreThanAHundredRacers) {
    RaceWorld w;
    RaceSetup s;
    // More places than kMaxRacers, so that limit decides and not the size of the grid.
    s.spawnPoints = 120;
    s.totalRacers = 1000000000;
    s.playerStartRank = 1;
    s.opponentTemplates = 2;
    w.Build(s);
    w.Frame();
    EXPECT_EQ(w.race->totalRacers, RaceManager::kMaxRacers);
    EXPECT_EQ(static_cast<int>(w.Racers().size()), RaceManager::kMaxRacers);
    EXPECT_EQ(RankManager::instance->totalRacers, RaceManager::kMaxRacers);
}

TEST(RaceGrid, NoSpawnPointsLeavesOnlyThePlayer) {
    RaceWorld w;
    RaceSetup s;
    s.spawnPoints = 0;
    w.Build(s);
    w.Frames(2);
    // With no places at all the count goes to 0, below the minimum of 1 that otherwise holds.
    EXPECT_EQ(w.race->totalRacers, 0);
    EXPECT_EQ(w.Racers().size(), 1u);
}

TEST(RacerNamesAndMarkers, PlayerAndOpponentsAreNamedFromTheList) {
    RaceWorld w;
    // One line ends in a carriage return as well, which has to be stripped or "Ben" would not
    // match below.
    racetest::ProvideRacerNames("Ann\nBen\r\nCid\nDee\nEve\n");
    RaceSetup s;
    s.configure = [](RaceManager& rm) { rm.playerName = "Zed"; };
    w.Build(s);
    w.Frame();
    std::set<std::string> names;
    for (auto* r : w.Racers()) {
        // Spawned copies must lose the suffix that cloning adds to their object name.
        EXPECT_EQ(r->gameObject()->name.find("(Clone)"), std::string::npos);
        names.insert(r->racerDetails.racerName);
    }
    EXPECT_EQ(names.size(), 4u);  // never repeated
    EXPECT_TRUE(names.count("Zed"));
    for (const std::string& n : names)
        EXPECT_TRUE(n == "Zed" || n == "Ann" || n == "Ben" || n == "Cid" || n == "Dee" || n == "Eve") << n;
    EXPECT_EQ(w.race->opponentNamesList.size(), 2u);  // 5 names, 3 used
}

// The number in a made-up name is the opponent's own place in the spawning order, not a count of
// made-up names: after "Ann" the next one is "Rider 2". With no list at all, counting starts at
// "Rider 1".
TEST(RacerNamesAndMarkers, WhenNamesRunOutOpponentsGetNumberedNames) {
    struct Case {
        const char* list;  // null: no name list at all
        int opponents;
        std::multiset<std::string> expected;
    };
    const Case cases[] = {
        {"Ann\n", 3, {"Ann", "Rider 2", "Rider 3"}},
        {"Ann\n\nCid", 3, {"Ann", "", "Cid"}},  // an empty line is an empty name for whoever draws it
        {nullptr, 2, {"Rider 1", "Rider 2"}},
    };
    for (const Case& c : cases) {
        RaceWorld w;
        // The assets root is shared by the whole process, so it is saved here and put back at the
        // end of the case.
        const std::string assetsRoot = engine::Paths::AssetsRoot();
        if (c.list)
            racetest::ProvideRacerNames(c.list);
        else
            engine::Paths::SetAssetsRoot("/nonexistent-assets-for-names-test");
        LogCapture log;
        RaceSetup s;
        s.totalRacers = c.opponents + 1;
        s.playerStartRank = 1;
        w.Build(s);
        w.Frame();
        // The order in which opponents draw their names does not matter, only which names were
        // given out and how often.
        std::multiset<std::string> got;
        for (auto* o : w.Opponents()) got.insert(o->racerDetails.racerName);
        EXPECT_EQ(got, c.expected) << (c.list ? c.list : "(none)");
        // The missing list is reported once for the race, not once for each opponent.
        EXPECT_EQ(log.Count("Names not found! Please add a .txt file named 'RacerNames' with a list of names "
                            "to /Resources folder."),
                  c.list ? 0 : 1);
        w.Frames(5);
        EXPECT_TRUE(w.race->_raceState == RaceManager::RaceState::Racing);  // the countdown runs all the same
        engine::Paths::SetAssetsRoot(assetsRoot);
    }
}

// LoadRacerNames skips as many lines as the list already has entries. With X and Y in place it
// passes over Ann and Ben and adds Cid and Dee, the last of which has no line end.
TEST(RacerNamesAndMarkers, NameListSkipsLinesAlreadyCounted) {
    RaceWorld w;
    racetest::ProvideRacerNames("Ann\nBen\nCid\nDee");
    w.Build(RaceSetup{});
    w.race->opponentNamesList = {"X", "Y"};
    w.race->LoadRacerNames();
    EXPECT_EQ(w.race->opponentNamesList, (std::vector<std::string>{"X", "Y", "Cid", "Dee"}));
    // The reader is let go once the text has been read through, while the name asset itself stays
    // assigned.
    EXPECT_FALSE(w.race->nameReader.has_value());
    ASSERT_TRUE(w.race->opponentNames);
}

TEST(RacerNamesAndMarkers, TheShippedNameListHoldsThirtyDistinctNames) {
    RaceWorld w;
    w.Build(RaceSetup{});
    // Entries left in the list would make the loader skip that many lines, so it has to be empty
    // to read the whole file.
    w.race->opponentNamesList.clear();
    w.race->LoadRacerNames();
    const auto& names = w.race->opponentNamesList;
    EXPECT_GE(names.size(), 30u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (const std::string& n : names) EXPECT_FALSE(n.empty());
}

TEST(RacerNamesAndMarkers, MarkersAndDifficultyGoToEachRacer) {
    RaceWorld w;
    // The second argument is there only to pass a type: decltype picks the component to add, and
    // the value is not used. The templates are made outside the scene, so they are not counted
    // among the markers found later.
    auto markerTemplate = [&](const char* name, auto tag) {
        engine::GameObject* t = w.engine().templates().CreateGameObject(name);
        t->AddComponent<decltype(tag)>();
        return t;
    };
    engine::GameObject* pointer = markerTemplate("Pointer", RacerPointer{});
    engine::GameObject* label = markerTemplate("NameTag", RacerName{});
    RaceSetup s;
    s.configure = [&](RaceManager& rm) {
        rm.playerPointer = pointer;
        rm.opponentPointer = pointer;
        rm.racerName = label;
        rm.aiDifficulty = OpponentControl::AiDifficulty::Hard;
    };
    w.Build(s);
    w.Frame();
    auto pointers = w.scene().FindObjectsOfType<RacerPointer>();
    auto labels = w.scene().FindObjectsOfType<RacerName>();
    // All four racers get a pointer, but name tags go to the three opponents only.
    EXPECT_EQ(pointers.size(), 4u);
    ASSERT_EQ(labels.size(), 3u);
    // Four different targets prove that no racer was given two pointers while another went
    // without.
    std::set<engine::GameObject*> pointed;
    for (auto* p : pointers) pointed.insert(p->target->gameObject());
    EXPECT_EQ(pointed.size(), 4u);
    EXPECT_TRUE(pointed.count(w.player));
    for (auto* l : labels) {
        EXPECT_FALSE(l->target->gameObject()->CompareTag("Player"));
        EXPECT_EQ(l->transform()->parent(), l->target.get());  // the tag rides with its racer
    }
    for (auto* o : w.Opponents()) {
        auto* ai = o->GetComponent<OpponentControl>();
        ASSERT_NE(ai, nullptr);
        EXPECT_EQ(ai->difficulty, OpponentControl::AiDifficulty::Hard);
    }
}

// However many managers are absent, they are named together in a single error. An elimination race
// with 2 s rounds is used because its start, knockouts and finish call on ranking, HUD and cameras
// in turn.
TEST(BrokenRaceScenes, AMissingManagerIsReportedOnceAndTheRaceStillRuns) {
    struct Case {
        bool rank, hud, cameras;
        const char* error;
    };
    const Case cases[] = {
        {false, true, true,
         "This race scene has no RankManager; the race runs without what they do (ranking, HUD, camera "
         "switching)."},
        {true, false, true,
         "This race scene has no RaceUI; the race runs without what they do (ranking, HUD, camera "
         "switching)."},
        {true, true, false,
         "This race scene has no Vorn.CameraManager; the race runs without what they do (ranking, HUD, "
         "camera switching)."},
        {false, false, false,
         "This race scene has no RankManager, RaceUI, Vorn.CameraManager; the race runs without what they do "
         "(ranking, HUD, camera switching)."},
    };
    for (const Case& c : cases) {
        RaceWorld w;
        RaceSetup s;
        s.rankManager = c.rank;
        s.hud = c.hud;
        s.cameras = c.cameras;
        s.type = RT::Elimination;
        s.configure = [](RaceManager& rm) { rm.eliminationTime = 2; };
        LogCapture log;
        w.Build(s);
        w.Seconds(12);  // countdown, start, a few elimination rounds
        // Counted after 12 s of racing, so an error repeated in each frame would fail here.
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.error;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
        EXPECT_TRUE(w.race->raceStarted);
        // The first call pauses and the second resumes, so both paths run without the managers
        // before the race is ended.
        w.race->PauseRace();
        w.race->PauseRace();
        w.race->EndRace(1);
        w.Seconds(4);
        EXPECT_EQ(w.race->_raceState, RaceManager::RaceState::Complete);
    }
}

// The error appears once and not in every frame, and after 6 s the race is still waiting on the
// grid, because a countdown without a player must not begin.
TEST(BrokenRaceScenes, NoPlayerVehicleMeansNoCountdown) {
    RaceWorld w;
    RaceSetup s;
    s.playerCar = false;
    LogCapture log;
    w.Build(s);
    w.Seconds(6);
    EXPECT_EQ(racetest::CountAt(log, LogLevel::Error, "Please add a player vehicle!"), 1);
    EXPECT_EQ(w.race->_raceState, RaceManager::RaceState::StartingGrid);
    EXPECT_FALSE(w.race->startCountdown);
    EXPECT_EQ(w.Racers().size(), 1u);
}

}  // namespace
