// The start countdown frame by frame, the race start, pausing and the end of the race.
#include <gtest/gtest.h>

#include <map>

#include "racescene/race/RaceWorld.h"

namespace {

using engine::LogCapture;
using racetest::RaceSetup;
using racetest::RaceWorld;
using RS = RaceManager::RaceState;

// The frame (counted from 1) at which each countdown text first appeared, and when it was cleared.
struct CountdownLog {
    // A text is logged only in the frame where it differs from the one before. The comparison
    // starts from an empty string, so the blank display before the countdown leaves no entry,
    // while the clearing after "GO!" is logged as an empty text.
    std::vector<std::pair<int, std::string>> changes;
    int startedAt = -1;  // frame in which raceStarted turned true

    // Gives the first frame with this text, or -1 if it never appeared. Two missing texts
    // therefore compare as equal, so a run has to be long enough to reach the texts it compares.
    int FrameOf(const std::string& text) const {
        for (auto& [f, t] : changes)
            if (t == text) return f;
        return -1;
    }
};

// Runs the given number of unpaused frames and logs what the countdown shows. The map goes from a
// frame number to the length of a pause in frames; the pause is put in just before that frame
// runs.
CountdownLog RunCountdown(RaceWorld& w, int frames, const std::map<int, int>& pauseFramesAt = {}) {
    CountdownLog log;
    std::string last;
    for (int f = 1; f <= frames; ++f) {
        if (auto it = pauseFramesAt.find(f); it != pauseFramesAt.end()) {
            w.race->PauseRace();
            EXPECT_EQ(w.race->_raceState, RS::Paused);
            // These frames advance the world but not f, so a countdown that kept running during
            // the pause would show its next text at a lower logged frame.
            w.Frames(it->second);
            w.race->PauseRace();
            EXPECT_EQ(w.race->_raceState, RS::Racing);
        }
        w.Frame();
        std::string now = w.countdownText();
        if (now != last) log.changes.emplace_back(f, now);
        last = now;
        // The check for a negative value keeps the first frame in which the race was started.
        if (log.startedAt < 0 && w.race->raceStarted) log.startedAt = f;
    }
    return log;
}

TEST(StartCountdown, DefaultTimingToTheFrame) {
    RaceWorld w;
    w.Build(RaceSetup{});
    w.Frame();  // frame 1: the scene starts and the countdown begins
    EXPECT_EQ(w.race->_raceState, RS::Racing);
    EXPECT_TRUE(w.playerCamera->enabled());
    EXPECT_FALSE(w.gridCamera->enabled());
    EXPECT_FALSE(w.cinematicCamera->enabled());
    // The state is Racing from the first frame, through the whole countdown; only raceStarted
    // tells whether the racers have been let go.
    EXPECT_FALSE(w.race->raceStarted);
    EXPECT_TRUE(w.racePanel->activeSelf());

    // At 60 frames a second: the 3 s delay ends in frame 181; each step takes 60 frames from there.
    CountdownLog log = RunCountdown(w, 540);
    // The log's frame 1 is the scene's frame 2, so "3" is logged at 239 and appears in scene frame
    // 240.
    const int offset = 1;                       // frames already run
    EXPECT_EQ(log.FrameOf("3") + offset, 240);  // 4 s after the start
    EXPECT_EQ(log.FrameOf("2") - log.FrameOf("3"), 60);
    EXPECT_EQ(log.FrameOf("1") - log.FrameOf("2"), 60);
    // A silent step to 0 a second after "1", then "GO!" one frame later.
    EXPECT_EQ(log.FrameOf("GO!") - log.FrameOf("1"), 61);
    EXPECT_EQ(log.startedAt, log.FrameOf("GO!"));
    // Cleared one second after "GO!".
    std::string seen;
    for (auto& [f, t] : log.changes) seen += std::to_string(f) + ":'" + t + "' ";
    // The five changes are "3", "2", "1", "GO!" and the clearing. The step to 0 adds none because
    // "1" stays on the display until "GO!" replaces it.
    ASSERT_EQ(log.changes.size(), 5u) << seen;
    EXPECT_EQ(log.changes[4].second, "");
    EXPECT_EQ(log.changes[4].first - log.FrameOf("GO!"), 60);
    EXPECT_FALSE(w.race->startCountdown);
    EXPECT_EQ(w.race->currentCountdownTime, 0);
}

TEST(StartCountdown, APauseShiftsEveryStepByItsLength) {
    struct Case {
        int pauseAt, pauseFrames;
    };
    const Case cases[] = {{60, 90}, {200, 30}, {300, 45}};  // in the delay, before "3", between "2" and "1"
    RaceWorld reference;
    reference.Build(RaceSetup{});
    reference.Frame();
    // With "3" logged at 239, "GO!" follows at 239 + 60 + 60 + 61 = 420, the last frame of this
    // run. A shorter run would make it -1 on both sides and the comparison would prove nothing.
    CountdownLog plain = RunCountdown(reference, 420);
    for (const Case& c : cases) {
        RaceWorld w;
        w.Build(RaceSetup{});
        w.Frame();
        CountdownLog paused = RunCountdown(w, 420, {{c.pauseAt, c.pauseFrames}});
        // The log counts only unpaused frames, so a frozen countdown gives the same frames.
        for (const char* text : {"3", "2", "1", "GO!"})
            EXPECT_EQ(paused.FrameOf(text), plain.FrameOf(text)) << text << " pause at " << c.pauseAt;
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    }
}

TEST(StartCountdown, TimeScaleStretchesTheCountdown) {
    RaceWorld w;
    w.Build(RaceSetup{});
    w.Frame();
    engine::Time::SetTimeScale(0.5f);
    // The 3 s delay alone takes 360 frames at half speed, so 900 frames leave room for all the
    // numbers.
    CountdownLog log = RunCountdown(w, 900);
    // Half-speed frames take 1/120 s off the step timer, and a step ends below 0.01 s: after 119.
    EXPECT_EQ(log.FrameOf("2") - log.FrameOf("3"), 119);
    // After 119 frames 1/120 s is left, about 0.0083, which is under the limit. At full speed 59
    // frames still leave 1/60 s, about 0.0167, so there a step needs its 60th frame.
    EXPECT_EQ(log.FrameOf("1") - log.FrameOf("2"), 119);
    EXPECT_GT(log.FrameOf("3"), 470);
}

TEST(StartCountdown, ShortFirstStepAndOtherStartNumbers) {
    RaceWorld w;
    RaceSetup s;
    s.configure = [](RaceManager& rm) {
        rm.countdownDelay = 0.5f;
        rm.countdownFrom = 5;
        rm.countdownTimer = 0.25f;  // only the first step is shortened
    };
    w.Build(s);
    w.Frame();
    CountdownLog log = RunCountdown(w, 500);
    EXPECT_EQ(log.FrameOf("5"), log.FrameOf("4") - 60);
    // Four full steps of 60 frames lie between "5" and "1".
    EXPECT_EQ(log.FrameOf("1") - log.FrameOf("5"), 240);
    EXPECT_LT(log.FrameOf("5"), 30 + 15 + 2);  // 0.5 s delay plus a quarter-second first step
    EXPECT_EQ(log.FrameOf("6"), -1);
}

TEST(StartCountdown, TimeTrialsSkipIt) {
    RaceWorld w;
    RaceSetup s;
    s.type = RaceManager::RaceType::TimeTrial;
    w.Build(s);
    // Well past the 421 frames, about 7 s, after which a default countdown would have started the
    // race.
    w.Seconds(8);
    EXPECT_FALSE(w.race->raceStarted);
    EXPECT_EQ(w.countdownText(), "");
    EXPECT_EQ(w.race->_raceState, RS::StartingGrid);
}

TEST(StartCountdown, StartingGridWaitsForTheHud) {
    RaceWorld w;
    RaceSetup s;
    s.configure = [](RaceManager& rm) { rm.showStartingGrid = true; };
    w.Build(s);
    w.Seconds(6);
    EXPECT_EQ(w.race->_raceState, RS::StartingGrid);
    EXPECT_TRUE(w.gridCamera->enabled());
    EXPECT_FALSE(w.playerCamera->enabled());
    w.race->PauseRace();  // no pause on the grid
    EXPECT_EQ(w.race->_raceState, RS::StartingGrid);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // The HUD's call is what leaves the grid: the state and the camera change at once, before
    // another frame runs.
    w.hud()->StartCountDown(1);
    EXPECT_EQ(w.race->_raceState, RS::Racing);
    EXPECT_TRUE(w.playerCamera->enabled());
    w.Seconds(5);
    EXPECT_TRUE(w.race->raceStarted);
}

TEST(RaceStart, EveryRacerJoinsTheEliminationListAndTheRecording) {
    RaceWorld w;
    RaceSetup s;
    s.type = RaceManager::RaceType::Elimination;
    s.replay = true;
    w.Build(s);
    // 450 frames, a little past "GO!" in frame 421, so the race has just started.
    w.Seconds(7.5f);
    ASSERT_TRUE(w.race->raceStarted);
    EXPECT_EQ(w.race->eliminationList.size(), 4u);
    ReplayManager* replay = w.race->GetComponent<ReplayManager>();
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->replayState, ReplayManager::ReplayState::Recording);
    EXPECT_EQ(replay->racers.size(), 4u);
}

TEST(RaceStart, ReplayStaysOffWhenDisabled) {
    RaceWorld w;
    RaceSetup s;
    s.replay = true;
    s.configure = [](RaceManager& rm) { rm.enableReplay = false; };
    w.Build(s);
    w.Seconds(7.5f);
    ASSERT_TRUE(w.race->raceStarted);
    EXPECT_EQ(w.race->GetComponent<ReplayManager>()->replayState, ReplayManager::ReplayState::NONE);
}

TEST(PauseRace, TogglesStateTimeAndVolume) {
    RaceWorld w;
    w.Build(RaceSetup{});
    w.Seconds(1);
    // A value other than full volume, so that restoring it can be told from a reset to 1.
    engine::AudioListener::SetVolume(0.8f);
    w.race->PauseRace();
    EXPECT_EQ(w.race->_raceState, RS::Paused);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_TRUE(w.pausePanel->activeSelf());
    EXPECT_FALSE(w.racePanel->activeSelf());
    w.race->PauseRace();
    EXPECT_EQ(w.race->_raceState, RS::Racing);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // No sound manager in this scene: the volume of before the pause comes back.
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.8f);
    EXPECT_TRUE(w.racePanel->activeSelf());
    EXPECT_FALSE(w.pausePanel->activeSelf());
}

TEST(PauseRace, TheSoundManagerReappliesTheStoredVolume) {
    RaceWorld w;
    // Stored before Build, because the volume is already expected to be applied when Build
    // returns.
    engine::Preferences::SetFloat("MasterVolume", 0.3f);
    RaceSetup s;
    s.soundManager = true;
    w.Build(s);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.3f);
    w.Seconds(1);
    w.race->PauseRace();
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    w.race->PauseRace();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.3f);
}

// The state before the pause is not remembered: KnockedOut becomes Paused and then Racing.
TEST(PauseRace, ResumesToRacingWhateverCameBefore) {
    RaceWorld w;
    w.Build(RaceSetup{});
    w.Seconds(1);
    w.race->SwitchRaceState(RS::KnockedOut);
    w.race->PauseRace();
    EXPECT_EQ(w.race->_raceState, RS::Paused);
    w.race->PauseRace();
    EXPECT_EQ(w.race->_raceState, RS::Racing);
}

TEST(PauseRace, NothingOnceThePlayerHasFinished) {
    RaceWorld w;
    w.Build(RaceSetup{});
    w.Seconds(8);
    w.race->EndRace(2);
    w.race->PauseRace();
    EXPECT_NE(w.race->_raceState, RS::Paused);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST(EndRace, CompletedTextThenCompleteStateThreeSecondsLater) {
    RaceWorld w;
    RaceSetup s;
    s.replay = true;
    w.Build(s);
    // This object is never handed to the HUD. It shows that ending the race hides other content of
    // the panel while the panel itself stays active.
    engine::GameObject* lap = w.scene().CreateGameObject("LapText", w.racePanel->transform());
    engine::GameObject* finished = w.scene().CreateGameObject("FinishedText", w.racePanel->transform());
    w.hud()->racingUI.finishedText.element = finished;
    w.Seconds(7.5f);
    ASSERT_TRUE(w.race->raceStarted);
    w.race->EndRace(1);
    EXPECT_TRUE(w.race->raceCompleted);
    EXPECT_EQ(w.hud()->racingUI.finishedText.text, "RACE COMPLETED");
    EXPECT_FALSE(lap->activeSelf());
    EXPECT_TRUE(finished->activeSelf());
    EXPECT_TRUE(w.racePanel->activeSelf());
    ReplayManager* replay = ReplayManager::instance.get();
    // Recording stops as soon as the race ends, but the recorded frames are kept for a replay.
    EXPECT_EQ(replay->replayState, ReplayManager::ReplayState::NONE);
    EXPECT_GT(replay->TotalFrames, 0);
    // The two waits bracket the 3 s delay: still Racing at 2.9 s, Complete by 3.1 s.
    w.Seconds(2.9f);
    EXPECT_EQ(w.race->_raceState, RS::Racing);
    w.Seconds(0.2f);
    EXPECT_EQ(w.race->_raceState, RS::Complete);
}

TEST(EndRace, AutomaticReplayPlaysUnderTheCompleteScreen) {
    // The second pass asks for the automatic replay with nothing recorded: the race still
    // completes, but no playback starts and the cinematic camera stays off.
    for (bool recorded : {true, false}) {
        RaceWorld w;
        RaceSetup s;
        s.replay = true;
        s.configure = [&](RaceManager& rm) {
            rm.autoStartReplay = true;
            rm.enableReplay = recorded;
        };
        w.Build(s);
        w.Seconds(7.5f);
        w.race->EndRace(1);
        w.Seconds(3.1f);
        ReplayManager* replay = ReplayManager::instance.get();
        EXPECT_EQ(w.race->_raceState, RS::Complete);
        EXPECT_EQ(replay->replayState,
                  recorded ? ReplayManager::ReplayState::Playing : ReplayManager::ReplayState::NONE);
        EXPECT_EQ(w.cinematicCamera->enabled(), recorded);
        // The racers are marked as finished only in the pass that plays a replay; EndRace and the
        // Complete state alone leave the flag unset.
        for (auto* r : w.Racers()) EXPECT_EQ(r->finishedRace, recorded);
    }
}

}  // namespace
