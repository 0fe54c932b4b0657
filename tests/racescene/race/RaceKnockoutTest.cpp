// Taking racers out of the race (knockout, elimination clock, last racer standing), collision
// layers, respawn, switching a racer's controls off, and the finishing reward.
#include <gtest/gtest.h>

#include "racescene/race/RaceWorld.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using racetest::RaceSetup;
using racetest::RaceWorld;
using RT = RaceManager::RaceType;
using RS = RaceManager::RaceState;

// A test builds its scene from a RaceSetup, whose configure callback edits the RaceManager, then
// steps the world by frames or simulated seconds and reads back racers, HUD texts, the rank
// manager and the stored balance. Most tests first go through RunToStart; one that times the clock
// from the start itself waits on raceStarted directly. Knockouts, respawns and rewards are mostly
// triggered by calling the RaceManager method, so no case depends on a racer riding the track.
// Where the elimination clock is not under test, its interval is often set to 1000 s to keep it
// quiet.
const int kDefault = 0;
// Looked up by name on each call, so the tests follow the engine's layer table instead of fixing a
// number.
int IgnoreLayer() {
    return engine::Layers::NameToLayer("IgnoreCollision");
}

// Runs until "GO!" and a little more, so that the rank manager has ordered the standing racers.
void RunToStart(RaceWorld& w) {
    // The limit of 720 frames keeps a race that never starts from hanging the test; the assertion
    // below then reports it.
    for (int i = 0; i < 60 * 12 && !w.race->raceStarted; ++i) w.Frame();
    // ASSERT_TRUE needs a function returning void and leaves only this helper, not the test that
    // called it.
    ASSERT_TRUE(w.race->raceStarted);
    // Tests that count on the elimination clock must include this 0.6 s, as it runs after the
    // start.
    w.Seconds(0.6f);
}

// Finds a racer by standing within half a unit of a grid place, counted from 0, so it works only
// while the racers are still on the grid. Returns null when nobody stands there.
Vorn::Statistics* RacerOnGrid(RaceWorld& w, int gridIndex) {
    engine::Vector3 p = w.spawnContainer->transform()->GetChild(gridIndex)->position();
    for (auto* r : w.Racers())
        if ((r->transform()->position() - p).magnitude() < 0.5f) return r;
    return nullptr;
}

// The title and reason of the fail screen are filled only when the player is knocked out, while
// the info line is written for an opponent too. Circuit gives the same " timed out." as
// Checkpoints, which shows the wording used outside the two knockout kinds.
TEST(KnockoutRacer, WhatEachRaceKindSaysAndDoes) {
    struct Case {
        RT type;
        bool player;
        const char* title;
        const char* reason;
        const char* message;  // after the racer's name
    };
    const Case cases[] = {
        {RT::Elimination, true, "ELIMINATED", "You were eliminated from the race.", " eliminated."},
        {RT::LapKnockout, true, "KNOCKED OUT", "You were knocked out of the race.", " knocked out."},
        {RT::Checkpoints, true, "TIMED OUT", "You ran out of time.", " timed out."},
        {RT::Elimination, false, "", "", " eliminated."},
        {RT::LapKnockout, false, "", "", " knocked out."},
        {RT::Circuit, false, "", "", " timed out."},
    };
    for (const Case& c : cases) {
        RaceWorld w;
        RaceSetup s;
        s.type = c.type;
        s.replay = true;
        // An interval this long keeps the clock from removing a second racer, so the count below
        // can drop by exactly one.
        s.configure = [](RaceManager& rm) { rm.eliminationTime = 1000; };
        w.Build(s);
        RunToStart(w);
        Vorn::Statistics* racer =
            c.player ? w.player->GetComponent<Vorn::Statistics>() : w.Opponents().front();
        // The root gets a value of its own here, so the check further down can tell that the
        // knockout did not touch it.
        racer->gameObject()->layer = 5;
        // Must be read before the knockout: currentRacers falls by one, while totalRacers keeps
        // counting everyone who started.
        const int before = RankManager::instance->currentRacers;
        w.race->KnockoutRacer(racer);

        const char* kind = engine::EnumName(c.type);
        EXPECT_TRUE(racer->knockedOut) << kind;
        EXPECT_EQ(w.race->_raceState, c.player ? RS::KnockedOut : RS::Racing) << kind;
        EXPECT_EQ(w.hud()->failTitle.text, c.title) << kind;
        EXPECT_EQ(w.hud()->failReason.text, c.reason) << kind;
        EXPECT_EQ(w.hud()->racingUI.raceInfo.text, racer->racerDetails.racerName + c.message) << kind;
        EXPECT_EQ(RankManager::instance->currentRacers, before - 1) << kind;
        EXPECT_EQ(RankManager::instance->totalRacers, 4) << kind;
        // Everything below the racer stops colliding; the root keeps its own layer.
        EXPECT_EQ(racer->gameObject()->layer, 5);
        for (engine::Transform* child : racer->transform()->children())
            EXPECT_EQ(child->gameObject()->layer, IgnoreLayer()) << child->gameObject()->name;
        // Knocking out the player ends the recording, but an opponent's knockout leaves it
        // running, because the player is still racing.
        ReplayManager* replay = ReplayManager::instance.get();
        EXPECT_EQ(replay->replayState,
                  c.player ? ReplayManager::ReplayState::NONE : ReplayManager::ReplayState::Recording);
        if (c.player) {
            // The bike rides on under the AI.
            auto* ai = w.player->GetComponent<OpponentControl>();
            ASSERT_NE(ai, nullptr);
            EXPECT_TRUE(ai->enabled());
            EXPECT_FALSE(w.player->GetComponent<PlayerControl>()->enabled());
        }
    }
}

// The null call has to return quietly. The second call knocks out a real opponent, so the empty
// info line comes from the switch and not from a lack of events.
TEST(KnockoutRacer, NoMessagesWhenSwitchedOffAndNothingForNoRacer) {
    RaceWorld w;
    RaceSetup s;
    s.configure = [](RaceManager& rm) { rm.showRaceInfoMessages = false; };
    w.Build(s);
    RunToStart(w);
    w.race->KnockoutRacer(nullptr);
    w.race->KnockoutRacer(w.Opponents().front());
    EXPECT_EQ(w.hud()->racingUI.raceInfo.text, "");
}

// Each 30 s round removes the racer ranked last: grid place 4, then 3, then 2. The waits fall on
// both sides of the deadlines: at 29.9 s nobody is out, at 30.1 s one, at 59.9 s still one, at
// 60.1 s two and at 90.1 s three.
TEST(EliminationClock, PlayerSurvivesAndWins) {
    RaceWorld w;
    RaceSetup s;
    s.type = RT::Elimination;
    s.playerStartRank = 1;  // pole: the opponents behind go first
    // Without AI the opponents stay where they stand, so the ranking keeps the grid order and
    // RacerOnGrid still finds them after the start.
    s.opponentAi = false;
    s.configure = [](RaceManager& rm) {
        rm.raceRewards = {RaceRewards{500, "", ""}};
        rm.continueAfterFinish = false;
    };
    w.Build(s);
    // RunToStart would add 0.6 s here and shift the deadlines counted below.
    for (int i = 0; i < 60 * 12 && !w.race->raceStarted; ++i) w.Frame();
    ASSERT_TRUE(w.race->raceStarted);
    // Knocked-out racers stay in the scene, so the flag has to be counted, not the racers.
    auto knockedOut = [&] {
        int n = 0;
        for (auto* r : w.Racers()) n += r->knockedOut ? 1 : 0;
        return n;
    };
    // Grid indices start at 0, so 3 is the fourth and last place.
    Vorn::Statistics* lastOnGrid = RacerOnGrid(w, 3);
    Vorn::Statistics* thirdOnGrid = RacerOnGrid(w, 2);
    ASSERT_NE(lastOnGrid, nullptr);
    w.Seconds(29.9f);
    EXPECT_EQ(knockedOut(), 0);
    w.Seconds(0.2f);
    EXPECT_EQ(knockedOut(), 1);
    EXPECT_TRUE(lastOnGrid->knockedOut);
    w.Seconds(29.8f);
    EXPECT_EQ(knockedOut(), 1);
    w.Seconds(0.2f);
    EXPECT_EQ(knockedOut(), 2);
    EXPECT_TRUE(thirdOnGrid->knockedOut);
    EXPECT_FALSE(w.race->raceCompleted);
    w.Seconds(30);
    EXPECT_EQ(knockedOut(), 3);
    // Only the player is left: it finishes, in the place the rank manager last gave it.
    Vorn::Statistics* me = w.player->GetComponent<Vorn::Statistics>();
    EXPECT_TRUE(me->finishedRace);
    EXPECT_FALSE(me->knockedOut);
    EXPECT_TRUE(w.race->raceCompleted);
    EXPECT_EQ(me->rank, 1);
    // Being the last one standing pays like a normal win: place 1 takes the first raceRewards
    // entry.
    EXPECT_EQ(PlayerData::currency, 500);
    w.Seconds(3.1f);
    EXPECT_EQ(w.race->_raceState, RS::Complete);
}

// The player starts last and goes out at 30 s, yet the rounds at 60 and 90 s still remove two
// opponents, which makes three out of four. The race does not count as completed, since the one
// left standing is not the player. The round at 120 s finds a single racer and removes nobody.
TEST(EliminationClock, PlayerOutFirstButTheClockGoesOn) {
    RaceWorld w;
    RaceSetup s;
    s.type = RT::Elimination;
    s.playerStartRank = 4;
    s.opponentAi = false;
    w.Build(s);
    RunToStart(w);
    w.Seconds(29.5f);  // 30.1 s after the start
    Vorn::Statistics* me = w.player->GetComponent<Vorn::Statistics>();

    EXPECT_TRUE(me->knockedOut);
    EXPECT_EQ(w.race->_raceState, RS::KnockedOut);
    EXPECT_EQ(w.hud()->failTitle.text, "ELIMINATED");
    int out = 0;
    w.Seconds(60);
    for (auto* r : w.Racers()) out += r->knockedOut ? 1 : 0;
    EXPECT_EQ(out, 3);  // opponents eliminated at 60 and 90 s; one is left standing
    EXPECT_FALSE(w.race->raceCompleted);
    w.Seconds(30);
    out = 0;
    for (auto* r : w.Racers()) out += r->knockedOut ? 1 : 0;
    EXPECT_EQ(out, 3);  // never the last one
}

TEST(EliminationClock, FrozenByPauseAndStoppedByTheFinish) {
    RaceWorld w;
    RaceSetup s;
    s.type = RT::Elimination;
    s.configure = [](RaceManager& rm) { rm.eliminationTime = 5; };
    w.Build(s);
    w.Frame();
    EXPECT_FLOAT_EQ(w.race->eliminationCounter, 5);
    w.Seconds(6);  // countdown still running: the clock waits for the start
    EXPECT_FLOAT_EQ(w.race->eliminationCounter, 5);
    RunToStart(w);
    // About 4.4 s are left, as RunToStart let 0.6 s of the 5 s pass.
    float left = w.race->eliminationCounter;
    w.race->PauseRace();
    // Four times the interval, so a clock that kept running could not go unnoticed.
    w.Seconds(20);
    EXPECT_FLOAT_EQ(w.race->eliminationCounter, left);
    // PauseRace toggles: this second call resumes the race, so from here on only the Complete
    // state can hold the clock.
    w.race->PauseRace();
    w.race->SwitchRaceState(RS::Complete);
    w.Seconds(20);
    EXPECT_FLOAT_EQ(w.race->eliminationCounter, left);
}

// AllOpponentsEliminated removes entries while it walks the list, so the entry after a removed one
// moves into its place and is passed over. From A, B, C, me with A and B out, the first call drops
// A and misses B. With C out as well, the second drops B and misses C. The third drops C, and only
// then, with one entry left, does the player finish.
TEST(LastRacerStanding, RemovalWhileWalkingLooksAgainNextTime) {
    RaceWorld w;
    RaceSetup s;
    s.type = RT::Elimination;
    s.playerStartRank = 1;
    s.configure = [](RaceManager& rm) { rm.eliminationTime = 1000; };
    w.Build(s);
    RunToStart(w);
    Vorn::Statistics* me = w.player->GetComponent<Vorn::Statistics>();
    // The racers are copied out first because the list is cleared and refilled in a fixed order;
    // the trace depends on who follows whom.
    std::vector<RaceEntrant*> order;
    for (auto& r : w.race->eliminationList) order.push_back(r.get());
    ASSERT_EQ(order.size(), 4u);
    // Put the player last in the list and knock out the two before it.
    w.race->eliminationList.clear();
    for (auto* r : order)
        if (r != me) w.race->eliminationList.emplace_back(r);
    w.race->eliminationList.emplace_back(me);
    w.race->eliminationList[0]->knockedOut = true;
    w.race->eliminationList[1]->knockedOut = true;
    w.race->AllOpponentsEliminated();
    EXPECT_EQ(w.race->eliminationList.size(), 3u);  // the second one was skipped
    EXPECT_FALSE(me->finishedRace);
    // Index 1 is now the third opponent, since the first has left the list.
    w.race->eliminationList[1]->knockedOut = true;
    w.race->AllOpponentsEliminated();
    EXPECT_EQ(w.race->eliminationList.size(), 2u);  // skipped again: it follows a removed racer
    EXPECT_FALSE(me->finishedRace);
    w.race->AllOpponentsEliminated();
    EXPECT_EQ(w.race->eliminationList.size(), 1u);
    EXPECT_TRUE(me->finishedRace);
    EXPECT_TRUE(w.race->raceCompleted);
}

TEST(CollisionLayers, ChangeLayerReachesEveryDescendantButNotTheRoot) {
    RaceWorld w;
    w.Build(RaceSetup{});
    engine::GameObject* root = w.scene().CreateGameObject("Racer");
    engine::GameObject* a = w.scene().CreateGameObject("A", root->transform());
    engine::GameObject* b = w.scene().CreateGameObject("B", a->transform());
    // An inactive object must be reached as well, or it would collide again once switched on.
    b->SetActive(false);
    RaceManager::ChangeLayer(root->transform(), "IgnoreCollision");
    EXPECT_EQ(root->layer, kDefault);
    EXPECT_EQ(a->layer, IgnoreLayer());
    EXPECT_EQ(b->layer, IgnoreLayer());
    // A layer name that does not exist changes nothing; the descendants keep the layer they had.
    RaceManager::ChangeLayer(root->transform(), "NoSuchLayer");
    EXPECT_EQ(a->layer, IgnoreLayer());
    RaceManager::ChangeLayer(root->transform(), "Default");
    EXPECT_EQ(b->layer, kDefault);
    // A null root is accepted and does nothing.
    RaceManager::ChangeLayer(nullptr, "Default");
}

TEST(Respawn, PutsTheRacerOnTheNodeAndPassesThroughForAWhile) {
    RaceWorld w;
    w.Build(RaceSetup{});
    w.Frame();
    Vorn::Statistics* racer = w.Opponents().front();
    // Any node but the racer's own spot will do; its position and rotation are what the respawn is
    // compared with.
    engine::Transform* node = w.race->pathContainer->GetChild(1);
    engine::Vector3 start = racer->transform()->position();
    w.race->RespawnRacer(racer->transform(), node, 3);  // before the start: ignored
    w.Frame();
    EXPECT_EQ(racer->transform()->position(), start);

    EXPECT_EQ(racer->respawnCount, 0);
    RunToStart(w);
    w.race->RespawnRacer(racer->transform(), node, 3);
    EXPECT_EQ(racer->respawnCount, 1);
    // Checked before another frame runs, so nothing has moved the racer yet. It is set 0.1 above
    // the node, not exactly on it.
    EXPECT_NEAR(
        (racer->transform()->position() - (node->position() + engine::Vector3(0, 0.1f, 0))).magnitude(), 0,
        1e-4f);
    EXPECT_NEAR(engine::Quaternion::Angle(racer->transform()->rotation(), node->rotation()), 0, 1e-2f);
    // The layer is read from a child, because the root is not part of the layer change.
    engine::GameObject* body = racer->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(body->layer, IgnoreLayer());
    // The third argument is the time without collisions in seconds: at 2.9 s the body still passes
    // through others, at 3.1 s it is back on the default layer.
    w.Seconds(2.9f);
    EXPECT_EQ(body->layer, IgnoreLayer());
    w.Seconds(0.2f);
    EXPECT_EQ(body->layer, kDefault);
}

TEST(DisableRacerInput, ControlsOffAndCountedAsFinished) {
    RaceWorld w;
    w.Build(RaceSetup{});
    w.Frame();
    for (auto* r : w.Racers()) {
        w.race->DisableRacerInput(r->gameObject());
        EXPECT_TRUE(r->finishedRace);
        // The player and the opponents carry different control components, so each kind is checked
        // only where it is present.
        if (auto* p = r->GetComponent<PlayerControl>()) {
            EXPECT_FALSE(p->enabled());
        }
        if (auto* ai = r->GetComponent<OpponentControl>()) {
            EXPECT_FALSE(ai->enabled());
        }
    }
    w.race->DisableRacerInput(nullptr);
}

// Positions count from 1, so position 1 reads the first raceRewards entry. Positions 5, 0 and -1
// fall outside the four entries and pay nothing. Position 4 has an entry, but its amount of -100
// is not taken from the balance. The HUD text groups the digits, 15,000, while the log line prints
// 15000.
TEST(RaceRewards, PaidByFinishingPosition) {
    struct Case {
        int pos;
        int currency;  // balance after the finish
        const char* currencyText;
        const char* vehicleText;
        const char* trackText;
        const char* log;
    };
    const Case cases[] = {
        {1, 15000, "You won : 15,000 Cr", "You Unlocked : Bike7", "You Unlocked : Track3",
         "Reward Currency : 15000"},
        {2, 2500, "You won : 2,500 Cr", "", "", "Reward Currency : 2500"},
        {3, 0, "", "You Unlocked : Bike9", "", "Reward Vehicle : Bike9"},
        {4, 0, "", "", "", nullptr},
        {5, 0, "", "", "", nullptr},
        {0, 0, "", "", "", nullptr},
        {-1, 0, "", "", "", nullptr},
    };
    for (const Case& c : cases) {
        RaceWorld w;
        RaceSetup s;
        s.configure = [](RaceManager& rm) {
            rm.raceRewards = {RaceRewards{15000, "Bike7", "Track3"}, RaceRewards{2500, "", ""},
                              RaceRewards{0, "Bike9", ""}, RaceRewards{-100, "", ""}};
        };
        w.Build(s);
        w.Frame();
        // Starting from a stored balance of 0 makes the balance afterwards equal to the reward.
        engine::Preferences::SetInt("Currency", 0);
        LogCapture log;
        w.race->CalculateRaceRewards(c.pos);
        EXPECT_EQ(engine::Preferences::GetInt("Currency"), c.currency) << c.pos;
        EXPECT_EQ(w.hud()->rewardTexts.rewardCurrency.text, c.currencyText) << c.pos;
        EXPECT_EQ(w.hud()->rewardTexts.rewardVehicle.text, c.vehicleText) << c.pos;
        EXPECT_EQ(w.hud()->rewardTexts.rewardTrack.text, c.trackText) << c.pos;
        // A null log means that no line with "Reward " may appear at all, not just that one text
        // is absent.
        if (c.log) {
            EXPECT_TRUE(log.Contains(LogLevel::Info, c.log)) << c.pos;
        } else {
            EXPECT_FALSE(racetest::Mentions(log, "Reward ")) << c.pos;
        }
    }
}

// The second win pays the 100 again, giving 200, but the vehicle and track are already unlocked,
// so neither is announced or logged a second time.
TEST(RaceRewards, UnlocksShowOnceMoneyEveryTime) {
    RaceWorld w;
    RaceSetup s;
    s.configure = [](RaceManager& rm) { rm.raceRewards = {RaceRewards{100, "Bike7", "Track3"}}; };
    w.Build(s);
    w.Frame();
    engine::Preferences::SetInt("Currency", 0);
    w.race->CalculateRaceRewards(1);
    // An unlock is stored as the number 1 under the item's own name.
    EXPECT_EQ(engine::Preferences::GetInt("Bike7"), 1);
    EXPECT_EQ(engine::Preferences::GetInt("Track3"), 1);
    // Without this the texts of the first win would still be on the HUD and hide whether the
    // second one wrote them.
    w.hud()->ClearUI();
    // Opened only now, so it holds nothing from the first win.
    LogCapture log;
    w.race->CalculateRaceRewards(1);
    EXPECT_EQ(engine::Preferences::GetInt("Currency"), 200);
    EXPECT_EQ(w.hud()->rewardTexts.rewardCurrency.text, "You won : 100 Cr");
    EXPECT_EQ(w.hud()->rewardTexts.rewardVehicle.text, "");
    EXPECT_EQ(w.hud()->rewardTexts.rewardTrack.text, "");
    EXPECT_FALSE(racetest::Mentions(log, "Reward Vehicle"));
    EXPECT_FALSE(racetest::Mentions(log, "Reward Track"));
}

}  // namespace
