// The camera director in a race: the race manager never calls it; it switches on what the race
// tells its listeners, from the starting grid through a pause to the automatic replay.
#include <gtest/gtest.h>

#include "racescene/race/RaceWorld.h"

namespace {

using racetest::RaceSetup;
using racetest::RaceWorld;
using RS = RaceManager::RaceState;

TEST(CameraDirectorInARace, FollowsTheGridTheStartAPauseAndTheReplay) {
    RaceWorld w;
    RaceSetup s;
    s.replay = true;
    s.configure = [](RaceManager& rm) {
        rm.showStartingGrid = true;
        rm.autoStartReplay = true;
        rm.enableReplay = true;
    };
    w.Build(s);
    auto only = [&](engine::Camera* on, const char* when) {
        for (engine::Camera* c : {w.gridCamera, w.playerCamera, w.cinematicCamera})
            EXPECT_EQ(c->enabled(), c == on) << c->gameObject()->name << " " << when;
    };
    w.Frame();
    only(w.gridCamera, "on the grid");
    w.hud()->StartCountDown(1);
    only(w.playerCamera, "once the countdown begins");
    w.Seconds(5);
    ASSERT_TRUE(w.race->raceStarted);

    // A resume is no start: the view the player had before the pause stays.
    Vorn::CameraManager::instance->ActivateCinematicCamera();
    w.race->PauseRace();
    ASSERT_EQ(w.race->_raceState, RS::Paused);
    w.Frames(10);
    w.race->PauseRace();
    ASSERT_EQ(w.race->_raceState, RS::Racing);
    only(w.cinematicCamera, "after the resume");

    Vorn::CameraManager::instance->ActivatePlayerCamera();
    w.Seconds(1);  // something recorded to replay
    w.race->EndRace(1);
    w.Seconds(3.1f);
    EXPECT_EQ(w.race->_raceState, RS::Complete);
    EXPECT_EQ(ReplayManager::instance->replayState, ReplayManager::ReplayState::Playing);
    only(w.cinematicCamera, "while the automatic replay plays");
}

}  // namespace
