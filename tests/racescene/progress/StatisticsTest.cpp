/*
 * Checks what one racer's Statistics keeps during a race: route nodes, laps, clocks, best times,
 * checkpoints, wrong-way and fallen-over handling, knockout and finish. Most tests build a
 * RaceWorld, add racers, and run one frame so that each racer takes over the route and the
 * starting clock. They then move the look-ahead point or the racer by hand and run frames. A lap
 * depends on order: the nodes are registered one per frame, and only then does entering a finish
 * line count. Knockout tests also call RefreshRacerCount first, so that the rank manager knows the
 * racers.
 */
#include "progress/Statistics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control/OpponentControl.h"
#include "control/PlayerControl.h"
#include "platform/store/Preferences.h"
#include "progress/Checkpoint.h"
#include "progress/ProgressTracker.h"
#include "progress/RankManager.h"
#include "race/RaceManager.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "ui/RaceUI.h"
#include "vehicle/Motorbike_Controller.h"

using engine::Vector3;
using RaceType = RaceManager::RaceType;
using TimerType = RaceManager::TimerType;

namespace {

// Length of one frame of the headless world in seconds; the expected clock values are multiples of
// it.
constexpr float kFrame = 1.0f / 60;

// A race scene without spawning: a race manager (settings only), a rank manager, the HUD's message
// line, a route of four nodes and racers whose look-ahead point the test moves by hand.
struct RaceWorld {
    testing_support::HeadlessWorld world;
    RaceManager* race = nullptr;
    RankManager* ranks = nullptr;
    RaceUI* ui = nullptr;
    engine::GameObject* pathContainer = nullptr;
    std::vector<engine::Transform*> nodes;

    // Builds the scene in its starting state. A test can still change the race manager's fields
    // afterwards, but has to do it before the first frame if they affect how a racer starts.
    explicit RaceWorld(RaceType type = RaceType::Circuit, TimerType timer = TimerType::CountUp) {
        // The store is static, so records left by an earlier test would otherwise still be there.
        engine::Preferences::DeleteAll();
        engine::GameObject* manager = world.Create("RaceManager");
        race = manager->AddComponent<RaceManager>();
        // Switched off so that it spawns nothing; its fields are still read by the racers.
        race->SetEnabled(false);
        race->_raceType = type;
        race->timerType = timer;
        ranks = manager->AddComponent<RankManager>();
        engine::GameObject* hud = world.Create("HUD");
        ui = hud->AddComponent<RaceUI>();
        ui->SetEnabled(false);
        pathContainer = world.Create("Path");
        // Nodes lie on the x axis at 0, 100, 200 and 300. They are much further apart than the 10
        // m within which a node registers, so the look-ahead point reaches just one at a time.
        for (int k = 0; k < 4; ++k) {
            engine::GameObject* n = world.Create("Node " + std::to_string(k), pathContainer->transform());
            n->transform()->SetPosition({100.0f * static_cast<float>(k), 0, 0});
            nodes.push_back(n->transform());
        }
        race->pathContainer = pathContainer->transform();
    }

    // A racer with statistics and a progress tracker.
    Vorn::Statistics* AddRacer(const std::string& name, bool player = false) {
        // Creates the racer but runs no frame: lap, path and clocks are set up only when the test
        // runs the first one. The returned pointer belongs to the world.
        engine::GameObject* r = world.Create(name);
        // Set before Statistics is added, so the component finds the tag from the moment it
        // exists.
        if (player) r->tag = "Player";
        auto* s = r->AddComponent<Vorn::Statistics>();
        s->racerDetails.racerName = name;
        // The tracker makes the look-ahead point; with no route in the scene it stays where the
        // test puts it.
        r->AddComponent<ProgressTracker>();
        // The nodes have z 0, so at z 500 the point is far outside the registering distance and no
        // lap progress starts by accident.
        s->target->SetPosition({0, 0, 500});  // nowhere near a node
        return s;
    }

    // The messages shown or waiting, or only those equal to `only`.
    std::vector<std::string> Messages(const std::string& only = {}) const {
        std::vector<std::string> out;
        // The message on display comes first and the waiting ones follow, which gives the order in
        // which they were posted.
        if (!ui->racingUI.raceInfo.text.empty()) out.push_back(ui->racingUI.raceInfo.text);
        out.insert(out.end(), ui->raceInfos.begin(), ui->raceInfos.end());
        if (!only.empty()) std::erase_if(out, [&](const std::string& m) { return m != only; });
        return out;
    }

    // Drives the racer's look-ahead point past every node and over the finish line.
    void RideLap(Vorn::Statistics* s) {
        // One frame for each node, because a single frame registers one node at most. A lap
        // therefore costs 4 frames, which the clock tests add to their sums. It has to start with
        // node 0 as the next node.
        for (engine::Transform* n : nodes) {
            s->target->SetPosition(n->position());
            world.Frame();
        }
        engine::GameObject* line = world.Create("Finish");
        line->tag = "FinishLine";
        // The trigger is called directly, so no collider or physics step is needed.
        s->HandleTriggerEnter(*line);
        // Removed at once, so the laps that follow do not pile up finish lines in the scene.
        world.scene().DestroyImmediate(line);
    }
};

}  // namespace

// The first frame copies the children of the path container into path, in order, with one passed
// flag for each.
TEST(Statistics, StartsOnTheFirstLapWithTheRouteOfThePathContainer) {
    RaceWorld w;
    Vorn::Statistics* s = w.AddRacer("A");
    w.world.Frame();
    EXPECT_EQ(s->lap, 1);
    ASSERT_EQ(s->path.size(), 4u);
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(s->path[k].get(), w.nodes[k]);
    EXPECT_EQ(s->passednodes, std::vector<bool>(4, false));
    // Before any node is passed this is node 0, so a racer put back early has a place to go.
    EXPECT_EQ(s->lastPassedNode.get(), w.nodes[0]);
    EXPECT_FALSE(s->infiniteLaps);
}

TEST(Statistics, WithoutARaceManagerTheComponentSwitchesItselfOff) {
    testing_support::HeadlessWorld world;
    auto* s = world.Create("A")->AddComponent<Vorn::Statistics>();
    world.Frame();
    EXPECT_FALSE(s->enabled());
    // Still 0 and not 1: the set-up that puts a racer on its first lap did not take place.
    EXPECT_EQ(s->lap, 0);
}

// Each kind of race begins with its own lap clock. Drift gets its 60 s only when the time limit is
// on, and just the time trial has endless laps.
TEST(Statistics, StartingClockDependsOnTheRaceKind) {
    struct Case {
        RaceType type;
        bool timeLimit;
        float clock;
        bool infinite;
    };
    const Case cases[] = {
        {RaceType::Circuit, false, 0, false},      {RaceType::Checkpoints, false, 10, false},
        {RaceType::Elimination, false, 30, false}, {RaceType::Drift, true, 60, false},
        {RaceType::Drift, false, 0, false},        {RaceType::TimeTrial, false, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(engine::EnumName(k.type));
        RaceWorld w(k.type);
        // Has to be set before the first frame, since that is when the racer takes its starting
        // clock.
        w.race->timeLimit = k.timeLimit;
        Vorn::Statistics* s = w.AddRacer("A");
        w.world.Frame();
        EXPECT_EQ(s->lapTimeCounter, k.clock);
        EXPECT_EQ(s->infiniteLaps, k.infinite);
    }
}

// Only the node that is next in order can register. Being close to a later one does nothing, so a
// racer cannot cut the route short.
TEST(Statistics, NodesRegisterInOrderOnePerFrameWhenTheLookAheadPointIsClose) {
    RaceWorld w;
    Vorn::Statistics* s = w.AddRacer("A");
    w.world.Frame();

    s->target->SetPosition({100, 0, 10.5f});  // near node 1, but node 0 is next
    w.world.Frame();
    EXPECT_EQ(s->currentNodeNumber, 0);

    s->target->SetPosition({0, 0, 9.9f});  // within registerDistance (10 m) of node 0
    w.world.Frame();
    EXPECT_EQ(s->currentNodeNumber, 1);
    EXPECT_TRUE(s->passednodes[0]);
    EXPECT_EQ(s->lastPassedNode.get(), w.nodes[3]) << "before node 0 comes the last node";

    // Nodes 1 and 2 both in reach: one per frame.
    w.nodes[2]->SetPosition({105, 0, 0});
    // 2 m from node 1 and 3 m from node 2, so the distance alone would allow both. The second has
    // to wait for the next frame.
    s->target->SetPosition({102, 0, 0});
    w.world.Frame();
    EXPECT_EQ(s->currentNodeNumber, 2);
    EXPECT_EQ(s->lastPassedNode.get(), w.nodes[0]);
    w.world.Frame();
    EXPECT_EQ(s->currentNodeNumber, 3);
    EXPECT_FALSE(s->passedAllNodes);

    // Node 3 is the last. Registering it sets the number back to 0 and raises passedAllNodes, the
    // condition for a lap at the finish line.
    s->target->SetPosition(w.nodes[3]->position());
    w.world.Frame();
    EXPECT_EQ(s->currentNodeNumber, 0) << "wraps after the last node";
    EXPECT_TRUE(s->passedAllNodes);
}

TEST(Statistics, FinishLineCountsALapOnlyAfterTheLastNode) {
    RaceWorld w;
    // Two laps are counted below, from 1 to 2 and from 2 to 3. With 3 laps in the race neither of
    // them finishes it.
    w.race->totalLaps = 3;
    Vorn::Statistics* s = w.AddRacer("A");
    w.world.Frame();
    engine::GameObject* line = w.world.Create("Finish");
    // Either tag marks a finish line, so each is taken through the same sequence.
    for (const char* tag : {"FinishLine", "Finish"}) {
        SCOPED_TRACE(tag);
        line->tag = tag;
        const int lap = s->lap;
        s->HandleTriggerEnter(*line);  // nodes not all passed yet (or again since the last lap)
        EXPECT_EQ(s->lap, lap);
        for (engine::Transform* n : w.nodes) {
            s->target->SetPosition(n->position());
            w.world.Frame();
        }
        s->HandleTriggerEnter(*line);
        EXPECT_EQ(s->lap, lap + 1);
        // Counting a lap clears the flags. This is why entering the line again counts nothing
        // until the route has been ridden once more.
        EXPECT_EQ(s->passednodes, std::vector<bool>(4, false));
        // A second collider of the bike entering in the same step, or backing over the line
        // later, counts nothing.
        s->HandleTriggerEnter(*line);
        EXPECT_EQ(s->lap, lap + 1);
        w.world.Frame();
        s->HandleTriggerEnter(*line);
        EXPECT_EQ(s->lap, lap + 1);
    }
    engine::GameObject* other = w.world.Create("Wall");
    other->tag = "Wall";
    // The route is completed again, so the tag is the only thing left that keeps the wall from
    // counting as a lap.
    for (engine::Transform* n : w.nodes) {
        s->target->SetPosition(n->position());
        w.world.Frame();
    }
    s->HandleTriggerEnter(*other);
    EXPECT_EQ(s->lap, 3) << "only a finish line counts";
}

// The lap clock runs in the direction of the timer type, while the total time counts up in both.
// Neither moves before raceStarted is set.
TEST(Statistics, LapAndTotalClocksInBothTimerDirections) {
    struct Case {
        TimerType timer;
        RaceType type;
        float start;
    };
    const Case cases[] = {{TimerType::CountUp, RaceType::Circuit, 0},
                          {TimerType::CountDown, RaceType::Elimination, 30}};
    for (const Case& k : cases) {
        SCOPED_TRACE(engine::EnumName(k.timer));
        RaceWorld w(k.type, k.timer);
        w.race->totalLaps = 5;
        Vorn::Statistics* s = w.AddRacer("A");
        w.world.Frames(30);  // before the start the clocks stand still
        EXPECT_EQ(s->lapTimeCounter, k.start);
        EXPECT_EQ(s->totalTimeCounter, 0);
        EXPECT_EQ(s->currentLapTime, RaceManager::FormatTime(k.start));

        w.race->raceStarted = true;
        w.world.Frames(60);
        // Turns the same expected times into a rise from 0 or a fall from 30.
        const float sign = k.timer == TimerType::CountUp ? 1.0f : -1.0f;
        EXPECT_NEAR(s->lapTimeCounter, k.start + sign * 1.0f, 1e-3f);
        EXPECT_NEAR(s->totalTimeCounter, 1.0f, 1e-3f);

        w.RideLap(s);  // 4 more frames
        EXPECT_EQ(s->lap, 2);
        // 60 frames and the 4 of the lap are 64 frames, about 1.067 s: the lap ends at 1.067 when
        // counting up and at 28.933 when counting down.
        EXPECT_NEAR(s->prevLapCounter, k.start + sign * 64 * kFrame, 1e-3f);
        EXPECT_EQ(s->prevLapTime, RaceManager::FormatTime(s->prevLapCounter));
        if (k.timer == TimerType::CountUp) {
            EXPECT_EQ(s->lapTimeCounter, 0) << "a lap clock that counts up starts again";
        } else {
            EXPECT_EQ(s->lapTimeCounter, s->prevLapCounter) << "a count-down clock runs on";
        }
        w.world.Frames(60);
        // 60 + 4 + 60 frames make 124, about 2.067 s. The finished lap does not reset the total.
        EXPECT_NEAR(s->totalTimeCounter, 124 * kFrame, 1e-3f);
        EXPECT_EQ(s->totalRaceTime, RaceManager::FormatTime(s->totalTimeCounter));
    }
}

// The message belongs to the start of lap 3 of 3 and to the player alone; the finish comes one lap
// later, when the lap number passes totalLaps.
TEST(Statistics, FinalLapMessageAndFinishOnLaps) {
    RaceWorld w;
    w.race->totalLaps = 3;
    w.race->raceStarted = true;
    // Keeps the finish from handing the racer on to an AI rider.
    w.race->continueAfterFinish = false;
    Vorn::Statistics* player = w.AddRacer("You", true);
    Vorn::Statistics* other = w.AddRacer("Rider");
    w.world.Frame();
    // After these two laps both riders are on lap 2 of 3, one before the final lap.
    w.RideLap(player);
    w.RideLap(other);
    EXPECT_TRUE(w.Messages("Final Lap!").empty());
    w.RideLap(other);  // an opponent on its final lap: no message
    EXPECT_TRUE(w.Messages("Final Lap!").empty());
    w.RideLap(player);
    EXPECT_EQ(player->lap, 3);
    EXPECT_EQ(w.Messages("Final Lap!").size(), 1u);
    EXPECT_FALSE(player->finishedRace);
    w.RideLap(player);
    EXPECT_EQ(player->lap, 4);
    EXPECT_TRUE(player->finishedRace);
    EXPECT_TRUE(w.race->raceCompleted) << "the player's finish ends the race";
    // Kept to show that the 30 frames that follow add nothing to the clock.
    const float total = player->totalTimeCounter;
    w.world.Frames(30);
    EXPECT_EQ(player->totalTimeCounter, total) << "a finished racer's clocks stop";
    w.RideLap(player);
    EXPECT_EQ(player->lap, 4) << "no laps after the finish";
}

TEST(Statistics, TimeTrialLapsNeverFinish) {
    RaceWorld w(RaceType::TimeTrial);
    // One lap would end a normal race at the first crossing. Here four laps are ridden, the number
    // goes from 1 to 5, and neither a finish nor a final lap message comes.
    w.race->totalLaps = 1;
    Vorn::Statistics* s = w.AddRacer("You", true);
    w.world.Frame();
    for (int k = 0; k < 4; ++k) w.RideLap(s);
    EXPECT_EQ(s->lap, 5);
    EXPECT_FALSE(s->finishedRace);
    EXPECT_TRUE(w.Messages("Final Lap!").empty());
}

TEST(Statistics, BestLapFollowsTheFastestLap) {
    RaceWorld w;
    w.race->totalLaps = 10;
    Vorn::Statistics* s = w.AddRacer("A");
    w.world.Frame();
    struct Lap {
        float seconds;
        float best;
    };
    // The first lap is always the best so far; an equal lap changes nothing.
    const Lap laps[] = {{62, 62}, {60, 60}, {61, 60}, {60, 60}, {59.5f, 59.5f}};
    for (const Lap& l : laps) {
        // Both clocks are set by hand because CheckForBestTime is called directly, without a ride
        // over the finish line to fill them.
        s->lapTimeCounter = l.seconds;
        s->prevLapCounter = l.seconds;
        s->CheckForBestTime();
        EXPECT_EQ(s->bestLapCounter, l.best);
        EXPECT_EQ(s->bestLapTime, RaceManager::FormatTime(l.best));
    }
}

// The best lap of the player is stored under keys that end in the scene's name, once as a number
// and once as text. The file is then closed and opened again to see that the record came from
// disk.
TEST(Statistics, TrackRecordIsStoredForThePlayerAndSurvivesARestart) {
    // Declared first and so destroyed last, after the file inside it has been closed.
    testing_support::TempDir temp("leanline-progress-record");
    ASSERT_FALSE(temp.path().empty());
    const std::filesystem::path dir = temp.path() / "data";
    const std::string file = engine::Preferences::FileIn(dir.string());
    {
        RaceWorld w;
        ASSERT_TRUE(engine::Preferences::Open(file));
        engine::Preferences::DeleteAll();
        Vorn::Statistics* player = w.AddRacer("You", true);
        Vorn::Statistics* other = w.AddRacer("Rider");
        w.world.Frame();
        const std::string scene = w.world.scene().name();

        // 40 s is faster than any player lap below, so it would stand as the record if an
        // opponent's lap were stored.
        other->lapTimeCounter = other->prevLapCounter = 40;
        other->CheckForBestTime();
        EXPECT_FALSE(engine::Preferences::HasKey("BestTimeFloat" + scene))
            << "only the player's laps are records";

        struct Lap {
            float seconds;
            float record;
            int messages;  // "New best time!" shown so far
        };
        // 61.5 is the first record, 63 is slower and changes nothing, and 60.25 replaces it. The
        // message count adds up over the laps, so it stays at 1 for the second.
        const Lap laps[] = {{61.5f, 61.5f, 1}, {63, 61.5f, 1}, {60.25f, 60.25f, 2}};
        for (const Lap& l : laps) {
            player->lapTimeCounter = player->prevLapCounter = l.seconds;
            player->CheckForBestTime();
            EXPECT_EQ(engine::Preferences::GetFloat("BestTimeFloat" + scene), l.record);
            EXPECT_EQ(engine::Preferences::GetString("BestTime" + scene), RaceManager::FormatTime(l.record));
            EXPECT_EQ(static_cast<int>(w.Messages().size()), l.messages);
        }
        for (const std::string& m : w.Messages()) EXPECT_EQ(m, "New best time!");
        // Closed before the store is cleared, so that the clearing affects only the copy in memory
        // and leaves the file alone.
        engine::Preferences::Close();
        engine::Preferences::DeleteAll();  // forget the memory copy; the file keeps the record
        ASSERT_TRUE(engine::Preferences::Open(file));
        EXPECT_EQ(engine::Preferences::GetFloat("BestTimeFloat" + scene), 60.25f);
        // The format is minutes, seconds and hundredths: 60.25 s becomes 01:00:25.
        EXPECT_EQ(engine::Preferences::GetString("BestTime" + scene), "01:00:25");
        engine::Preferences::Close();
    }
    // Leaves the static store empty for whatever test runs next.
    engine::Preferences::DeleteAll();
}

namespace {

// Moves the racer along -x (against the target's heading of 0) at `speed` m/s for `frames` frames.
void Drive(RaceWorld& w, Vorn::Statistics* s, float yaw, float speed, int frames) {
    // Turns the racer once; the heading is independent of the direction in which it is moved
    // below.
    s->transform()->SetEulerAngles({0, yaw, 0});
    for (int k = 0; k < frames; ++k) {
        // Moves along negative z by speed / 60 for each frame, whatever the yaw: 6 m/s is 0.1 m a
        // frame.
        s->transform()->SetPosition(s->transform()->position() + Vector3{0, 0, -speed * kFrame});
        w.world.Frame();
    }
}

}  // namespace

// Three conditions have to hold together: a heading that differs from the look-ahead point's by an
// angle in the window, enough speed, and more than a second of both.
TEST(Statistics, WrongWayNeedsAnOpposingHeadingAtSpeedForOverASecond) {
    struct Case {
        const char* name;
        float yaw;    // racer's heading; the look-ahead point faces yaw 0
        float speed;  // m/s
        bool wrongWay;
    };
    // The cases fence in the limits: the window opens between 119.5 and 120.5 degrees and closes
    // between 229.5 and 230.5, and the speed limit lies between 4 and 6 m/s.
    const Case cases[] = {
        {"opposite at 6 m/s", 180, 6, true},
        {"opposite at 4 m/s", 180, 4, false},
        {"inside the window at 120.5", 120.5f, 6, true},
        {"inside the window at 229.5", 229.5f, 6, true},
        {"just outside at 119.5", 119.5f, 6, false},
        {"just outside at 230.5", 230.5f, 6, false},
        {"sideways", 90, 10, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RaceWorld w;
        Vorn::Statistics* s = w.AddRacer("A");
        w.world.Frame();
        // 60 frames are exactly one second, which is not enough yet. The 5 frames that follow
        // bring it to about 1.08 s.
        Drive(w, s, k.yaw, k.speed, 60);
        EXPECT_FALSE(s->goingWrongway) << "not within the first second";
        Drive(w, s, k.yaw, k.speed, 5);
        EXPECT_EQ(s->goingWrongway, k.wrongWay);
    }
}

TEST(Statistics, WrongWayClearsWhenTheRacerTurnsBack) {
    RaceWorld w;
    Vorn::Statistics* s = w.AddRacer("A");
    s->target->SetPosition({0, 0, 500});
    w.world.Frame();
    // 70 frames are about 1.17 s, enough for the flag to be set.
    Drive(w, s, 180, 8, 70);
    EXPECT_TRUE(s->goingWrongway);
    // Facing the right way clears the flag and the timer within two frames, so a later wrong turn
    // has to last its full second again.
    Drive(w, s, 0, 8, 2);
    EXPECT_FALSE(s->goingWrongway);
    EXPECT_EQ(s->wrongwayTimer, 0);
}

// Rolls of 90 and 180 degrees count as fallen over, while 70 and 290, which is 70 to the other
// side, are still a lean. Nothing is counted before the race starts.
TEST(Statistics, RacerOnItsSideForFiveSecondsIsPutBackOnTheRoute) {
    struct Case {
        const char* name;
        float roll;
        bool started;
        bool respawned;
    };
    const Case cases[] = {{"on its side", 90, true, true},
                          {"leaning 70 degrees", 70, true, false},
                          {"upside down", 180, true, true},
                          {"leaning the other way, 290", 290, true, false},
                          {"before the start", 90, false, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RaceWorld w;
        w.race->raceStarted = k.started;
        Vorn::Statistics* s = w.AddRacer("A");
        s->target->SetPosition({0, 0, 500});
        w.world.Frame();
        // Set by hand so that the place to return to is known: node 2, at x 200.
        s->lastPassedNode = w.nodes[2];
        s->transform()->SetPosition({150, 3, 40});
        s->transform()->SetEulerAngles({0, 0, k.roll});
        // 298 frames are about 4.97 s; the 4 that follow make 302, about 5.03 s, and cross the
        // limit.
        w.world.Frames(298);  // just under 5 s
        EXPECT_NEAR(s->transform()->position().x, 150, 1e-4f);
        w.world.Frames(4);
        const Vector3 p = s->transform()->position();
        if (k.respawned) {
            EXPECT_NEAR(p.x, 200, 1e-4f);
            // The racer is put 0.1 above the node, not exactly on it.
            EXPECT_NEAR(p.y, 0.1f, 1e-4f);
            EXPECT_NEAR(p.z, 0, 1e-4f);
            // The timer starts again after the racer is put back, so it is not moved again in the
            // next frame.
            EXPECT_LT(s->reviveTimer, 0.1f);
        } else {
            EXPECT_NEAR(p.x, 150, 1e-4f);
        }
    }
}

// A checkpoint counts when its kind fits the race. One that does not fit is left out of the
// racer's list from the start, and entering it changes no clock, count or message.
TEST(Statistics, CheckpointsCountOncePerLapAndOnlyInTheirRaceKind) {
    struct Case {
        RaceType type;
        Vorn::Checkpoint::CheckpointType kind;
        bool counts;
    };
    using CT = Vorn::Checkpoint::CheckpointType;
    const Case cases[] = {{RaceType::Checkpoints, CT::TimeCheckpoint, true},
                          {RaceType::Checkpoints, CT::Speedtrap, false},
                          {RaceType::SpeedTrap, CT::TimeCheckpoint, false},
                          {RaceType::Circuit, CT::TimeCheckpoint, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(engine::EnumName(k.type)) + " / " + engine::EnumName(k.kind));
        // The checkpoint race counts down, since its clock is the time left and each checkpoint
        // adds to it.
        RaceWorld w(k.type, k.type == RaceType::Checkpoints ? TimerType::CountDown : TimerType::CountUp);
        engine::GameObject* container = w.world.Create("Checkpoints");
        container->AddComponent<CheckpointContainer>();
        engine::GameObject* cpObject = w.world.Create("Checkpoint", container->transform());
        auto* cp = cpObject->AddComponent<Vorn::Checkpoint>();
        cp->checkpointType = k.kind;
        // Assigned before the first frame, when the racer builds its list of checkpoints.
        w.race->checkpointContainer = container->transform();
        Vorn::Statistics* s = w.AddRacer("You", true);
        w.world.Frame();
        EXPECT_EQ(s->checkpoints.size(), k.counts ? 1u : 0u);

        // The race is not started, so the clock stands still and the gain of 10 s can be compared
        // exactly.
        const float clock = s->lapTimeCounter;
        s->HandleTriggerEnter(*cpObject);
        // The same checkpoint again in the same lap: were it counted, the count would be 2 and the
        // clock would gain 20.
        s->HandleTriggerEnter(*cpObject);
        if (k.counts) {
            EXPECT_EQ(s->checkpoint, 1);
            EXPECT_EQ(s->lapTimeCounter, clock + 10);
            EXPECT_EQ(w.Messages("+ 00:10:00").size(), 1u);
            // A full lap makes the checkpoint count again.
            w.RideLap(s);
            s->HandleTriggerEnter(*cpObject);
            EXPECT_EQ(s->checkpoint, 2) << "passes again on the next lap";
        } else {
            EXPECT_EQ(s->checkpoint, 0);
            EXPECT_EQ(s->lapTimeCounter, clock);
            EXPECT_EQ(s->speedRecord, 0);
            EXPECT_TRUE(w.Messages().empty());
        }
    }
}

TEST(Statistics, CheckpointRaceClockRunningOutKnocksTheRacerOut) {
    RaceWorld w(RaceType::Checkpoints, TimerType::CountDown);
    // One second on the clock, taken over by both racers in the first frame, so it has to be set
    // before that.
    w.race->initialCheckpointTime = 1;
    w.race->raceStarted = true;
    Vorn::Statistics* a = w.AddRacer("A");
    Vorn::Statistics* b = w.AddRacer("B");
    w.world.Frame();
    w.ranks->RefreshRacerCount();
    // Given after the first frame, which would otherwise overwrite it with the starting clock. B
    // has time left when A's runs out.
    b->lapTimeCounter = 5;
    // Together with the first frame this is 61 frames, just over A's one second.
    w.world.Frames(60);
    EXPECT_TRUE(a->knockedOut);
    EXPECT_FALSE(b->knockedOut);
    EXPECT_EQ(w.ranks->currentRacers, 1);
    EXPECT_EQ(w.Messages(), std::vector<std::string>{"A timed out."});
    const float clock = a->lapTimeCounter;
    w.world.Frames(10);
    EXPECT_EQ(a->lapTimeCounter, clock) << "an eliminated racer's clock stops";
}

TEST(Statistics, LapKnockoutTakesOutTheLastWhenTheSecondToLastCompletesALap) {
    RaceWorld w(RaceType::LapKnockout);
    w.race->totalLaps = 3;
    w.race->raceStarted = true;
    std::vector<Vorn::Statistics*> racers;
    for (const char* name : {"A", "B", "C", "D"}) racers.push_back(w.AddRacer(name));
    w.world.Frame();
    w.ranks->RefreshRacerCount();
    // Positions are given by hand because the racers are equal and no timer has written any yet.
    // The knockout depends on them.
    for (int k = 0; k < 4; ++k) racers[static_cast<size_t>(k)]->rank = k + 1;
    w.world.Frame();  // the rank manager sorts the equal completions by the present positions

    w.RideLap(racers[0]);  // the leader's lap knocks nobody out
    EXPECT_EQ(w.ranks->currentRacers, 4);
    // C holds position 3 of 4, so its lap settles who is last: D can no longer complete this lap
    // ahead of anyone.
    w.RideLap(racers[2]);  // third of four: D is last
    EXPECT_TRUE(racers[3]->knockedOut);
    EXPECT_EQ(w.ranks->currentRacers, 3);
    EXPECT_EQ(w.Messages(), std::vector<std::string>{"D knocked out."});
}

TEST(Statistics, SpeedTrapsAddTheBikesSpeedOncePerLap) {
    RaceWorld w(RaceType::SpeedTrap);
    engine::GameObject* container = w.world.Create("Checkpoints");
    std::vector<engine::GameObject*> traps;
    for (int k = 0; k < 2; ++k) {
        traps.push_back(w.world.Create("Trap", container->transform()));
        traps.back()->AddComponent<Vorn::Checkpoint>()->checkpointType =
            Vorn::Checkpoint::CheckpointType::Speedtrap;
    }
    // Without a container the racer would have no traps to look for; it is read during the first
    // frame.
    w.race->checkpointContainer = container->transform();
    Vorn::Statistics* s = w.AddRacer("You", true);
    w.world.Frame();
    ASSERT_EQ(s->checkpoints.size(), 2u);
    auto* bike = s->gameObject()->AddComponent<Motorbike_Controller>();  // its set-up never runs here

    bike->currentSpeed = 87;
    s->HandleTriggerEnter(*traps[0]);
    s->HandleTriggerEnter(*traps[0]);
    bike->currentSpeed = 120.5f;
    s->HandleTriggerEnter(*traps[1]);
    // 87 + 120.5 is 207.5. The second entry into the first trap adds nothing, or the sum would be
    // 294.5.
    EXPECT_EQ(s->speedRecord, 207.5f);
    EXPECT_EQ(s->checkpoint, 0) << "speed traps are not time checkpoints";
    EXPECT_EQ(w.Messages(), (std::vector<std::string>{"+ 87 mph", "+ 120.5 mph"}));
}

// Reaching zero has three outcomes: a checkpoint race knocks the racer out, a drift race with a
// time limit finishes it, and in an elimination race the racer's own clock does neither.
TEST(Statistics, CountDownClockRunningOutDependsOnTheRaceKind) {
    struct Case {
        RaceType type;
        bool knockedOut, finished;
        const char* message;
    };
    const Case cases[] = {{RaceType::Checkpoints, true, false, "A timed out."},
                          {RaceType::Drift, false, true, nullptr},
                          {RaceType::Elimination, false, false, nullptr}};
    for (const Case& k : cases) {
        SCOPED_TRACE(engine::EnumName(k.type));
        RaceWorld w(k.type, TimerType::CountDown);
        w.race->raceStarted = true;
        w.race->timeLimit = true;
        Vorn::Statistics* s = w.AddRacer("A");
        w.world.Frame();
        w.ranks->RefreshRacerCount();
        // Half a second is 30 frames, so the 40 frames below run past zero. It is set after the
        // first frame, which fills in the starting clock.
        s->lapTimeCounter = 0.5f;
        w.world.Frames(40);
        EXPECT_EQ(s->knockedOut, k.knockedOut);
        EXPECT_EQ(s->finishedRace, k.finished);
        if (k.message) {
            EXPECT_EQ(w.Messages(), std::vector<std::string>{k.message});
            // The only racer is out, so nobody is left, and the message appears once although
            // frames go on after zero.
            EXPECT_EQ(w.ranks->currentRacers, 0);
        }
    }
}

// Control changes hands by switching components on and off, not by removing them. Going back and
// forth therefore leaves exactly one of each on the racer.
TEST(Statistics, ControlPassesBetweenPlayerAndAI) {
    RaceWorld w;
    Vorn::Statistics* s = w.AddRacer("You", true);
    auto* player = s->gameObject()->AddComponent<PlayerControl>();
    EXPECT_EQ(s->GetComponent<OpponentControl>(), nullptr);

    s->AIMode();
    auto* ai = s->GetComponent<OpponentControl>();
    ASSERT_NE(ai, nullptr) << "an AI rider is added when the racer has none";
    EXPECT_FALSE(player->enabled());
    EXPECT_TRUE(ai->enabled());

    s->PlayerMode();
    EXPECT_TRUE(player->enabled());
    EXPECT_FALSE(ai->enabled());
    EXPECT_EQ(s->GetComponents<PlayerControl>().size(), 1u);
    EXPECT_EQ(s->GetComponents<OpponentControl>().size(), 1u);

    // A racer without a player controller is not handed to the AI.
    Vorn::Statistics* other = w.AddRacer("Rider");
    other->AIMode();
    EXPECT_EQ(other->GetComponent<OpponentControl>(), nullptr);
}

TEST(Statistics, FinishHandsTheRacerToTheAIOrStopsIt) {
    for (bool carryOn : {true, false}) {
        SCOPED_TRACE(carryOn ? "continue after finish" : "stop at the finish");
        RaceWorld w;
        w.race->continueAfterFinish = carryOn;
        Vorn::Statistics* s = w.AddRacer("Rider");
        auto* ai = s->gameObject()->AddComponent<OpponentControl>();
        // Called directly, without laps. The racer has no Player tag, so the race itself goes on.
        s->FinishRace();
        EXPECT_TRUE(s->finishedRace);
        // The AI rider stays on to carry the racer further when continueAfterFinish is set, and is
        // switched off when it is not.
        EXPECT_EQ(ai->enabled(), carryOn);
        EXPECT_FALSE(w.race->raceCompleted) << "only the player's finish ends the race";
    }
}

TEST(Statistics, WrongWayRespawnWhenTheRaceAsksForIt) {
    RaceWorld w;
    w.race->raceStarted = true;
    w.race->forceWrongwayRespawn = true;
    Vorn::Statistics* s = w.AddRacer("A");
    w.world.Frame();
    // Node 1 lies at x 100. Driving changes only z, so finding the racer at x 100 shows that it
    // was put back there.
    s->lastPassedNode = w.nodes[1];
    // 370 frames, about 6.2 s. The last 10 are a margin, as neither limit is reached exactly on a
    // frame count.
    Drive(w, s, 180, 8, 60 + 5 * 60 + 10);  // 1 s to count as wrong way, then 5 s of it
    EXPECT_NEAR(s->transform()->position().x, 100, 1e-3f);
    EXPECT_NEAR(s->transform()->position().y, 0.1f, 1e-3f);
}
