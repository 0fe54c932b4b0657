/*
 * Drives a full race scene with its HUD through simulated frames and checks the screen fades, the
 * pause and exit actions, the sound manager and the placement of the readouts. Each test builds
 * its own HudRace, steps it with Frame, Frames, Seconds or RunToRacing, and then reads the RaceUI
 * and SoundManager singletons directly. Settings that the first frame picks up, such as the fade
 * colour or the music start, are written between BuildWithHud and that frame. Time scale, listener
 * volume, screen size, the quit flag and the scene registry are global, so tests that change the
 * last three put them back.
 */
#include <gtest/gtest.h>

#include "RaceHudFixture.h"
#include "platform/audio/AudioListener.h"
#include "platform/store/Preferences.h"
#include "ui/RaceHudLayout.h"

namespace {

// Reads the alpha from the Image widget itself, so the tests see what is drawn and not a value the
// HUD merely keeps. 1 is a covered screen and 0 a clear one.
float FadeAlpha(RaceUI& ui) {
    return ui.screenFade.element->GetComponent<engine::Image>()->color.a;
}

}  // namespace

// A two-second fade loses 0.5 alpha per second: nearly 1 after one frame, about 0.5 after 1 s, and
// gone by 2.1 s. The last check accepts values below zero because the final step may overshoot.
TEST(RaceHudFades, TheStartFadeClearsTheScreenInTwoSeconds) {
    HudRace w;
    w.BuildWithHud();
    w.Frame();
    EXPECT_GT(FadeAlpha(w.ui()), 0.95f);
    w.Seconds(1);
    EXPECT_NEAR(FadeAlpha(w.ui()), 0.5f, 0.05f);
    w.Seconds(1.1f);
    EXPECT_LE(FadeAlpha(w.ui()), 0.0f);
}

TEST(RaceHudFades, APartlyCoveredScreenAtStartIsLeftAsItIs) {
    HudRace w;
    w.BuildWithHud();
    // Written before the first frame, so it is already in place when the start fade would begin. A
    // running fade would have used up 0.4 within the second that follows, so an unchanged value
    // shows that none was started.
    w.ui().screenFade.element->GetComponent<engine::Image>()->color = {0, 0, 0, 0.4f};
    w.Seconds(1);
    EXPECT_FLOAT_EQ(FadeAlpha(w.ui()), 0.4f);
}

TEST(RaceHudFades, RestartWhilePausedResumesCoversTheScreenInOneSecondAndReloads) {
    for (bool fade : {true, false}) {
        HudRace w;
        w.BuildWithHud();
        // A copy of the name, since the scene it comes from is replaced by the reload while the
        // name is still needed to unregister the builder.
        const std::string name = w.scene().name();
        bool rebuilt = false;
        // Restart loads the running scene by its name, so a builder registered under that name
        // shows both that the reload happened and when.
        engine::SceneFile::RegisterScene(name, [&rebuilt](engine::Scene& s) {
            rebuilt = true;
            s.CreateGameObject("Reloaded");
        });
        w.RunToRacing();
        w.Seconds(2.5f);  // the start fade is over
        w.ui().fadeOnExit = fade;
        w.race->PauseRace();
        ASSERT_EQ(engine::Time::timeScale(), 0.0f);
        w.ui().Restart();
        // Checked before another frame runs: Restart itself has to lift the pause, in time scale
        // as well as in race state.
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_EQ(w.race->_raceState, RaceManager::RaceState::Racing);
        if (fade) {
            // The cover gains 1 alpha per second, so half a second gives about 0.5 and the reload
            // must still be waiting. The further 0.6 s takes the total to 1.1 s, past full cover.
            w.Seconds(0.5f);
            EXPECT_NEAR(FadeAlpha(w.ui()), 0.5f, 0.06f);
            EXPECT_FALSE(rebuilt);
            w.Seconds(0.6f);
        } else {
            // Without a fade there is nothing to wait for, and a single frame is enough for the
            // reload to take effect.
            w.Frame();
        }
        EXPECT_TRUE(rebuilt) << fade;
        EXPECT_NE(w.scene().Find("Reloaded"), nullptr) << fade;
        // The builder holds a reference to the local flag, which ends with this pass of the loop,
        // so it must not stay registered.
        engine::SceneFile::UnregisterScene(name);
    }
}

TEST(RaceHudFades, ExitWithoutAMenuSceneQuitsTheGame) {
    HudRace w;
    w.BuildWithHud();
    w.Frame();
    // The quit flag outlives a scene. Clearing it first ties the result to this Exit call, and
    // clearing it again at the end keeps it from later tests.
    engine::Application::ClearQuit();
    w.ui().menuScene = "NoSuchMenuScene";
    w.ui().Exit();
    EXPECT_TRUE(engine::Application::quitRequested());
    engine::Application::ClearQuit();
}

TEST(RaceHudButtons, PausePanelButtonsResumeTheRace) {
    HudRace w;
    w.BuildWithHud();
    w.RunToRacing();
    w.race->PauseRace();
    // The button is looked up by its name in the pause panel, so the child's name is part of what
    // this test relies on.
    engine::GameObject* resume = w.ui().pausePanel->transform()->Find("ResumeButton")->gameObject();
    resume->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(w.race->_raceState, RaceManager::RaceState::Racing);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST(RaceHudSound, DefaultSoundsAndMusicComeWithThePart) {
    HudRace w;
    w.BuildWithHud();
    // The fixture turns off the race builder's own sound manager, so the instance found here comes
    // from the HUD part.
    SoundManager* sm = SoundManager::instance.get();
    ASSERT_NE(sm, nullptr);
    EXPECT_NE(sm->defaultSounds.countdownSound, nullptr);
    EXPECT_NE(sm->defaultSounds.startRaceSound, nullptr);
    EXPECT_NE(sm->defaultSounds.checkpointSound, nullptr);
    EXPECT_NE(sm->defaultSounds.speedTrapSound, nullptr);
    EXPECT_EQ(sm->backgroundMusic.size(), 2u);
    for (const auto& clip : sm->backgroundMusic) EXPECT_NE(clip, nullptr);
    EXPECT_NE(sm->audioSource.get(), nullptr);
}

TEST(RaceHudSound, MusicStartsAtTheChosenMoment) {
    using MS = SoundManager::MusicStart;
    for (MS start : {MS::Immediate, MS::BeforeCountdown, MS::AfterCountdown}) {
        HudRace w;
        w.BuildWithHud();
        // Must be set before the first frame, because the immediate start has already happened by
        // the check below.
        SoundManager::instance->musicStart = start;
        w.Frames(2);  // Start has run; the countdown is under way
        ASSERT_FALSE(w.race->raceStarted);
        SoundManager* sm = SoundManager::instance.get();
        // While the countdown runs, the first two settings already have a music source and
        // AfterCountdown has none.
        EXPECT_EQ(static_cast<bool>(sm->bgmAudio), start != MS::AfterCountdown) << static_cast<int>(start);
        w.RunToRacing();
        w.Frame();
        ASSERT_TRUE(sm->bgmAudio);
        EXPECT_TRUE(sm->bgmAudio->isPlaying());
        EXPECT_EQ(sm->bgmAudio->clip, sm->backgroundMusic[0]);
        EXPECT_FLOAT_EQ(sm->bgmAudio->volume(), 0.25f);
        EXPECT_EQ(w.scene().FindObjectsOfType<SoundManager>().size(), 1u);
    }
}

TEST(RaceHudSound, PlaylistOrderWrapsAndRandomNeverRepeats) {
    HudRace w;
    w.BuildWithHud();
    w.RunToRacing();
    w.Frame();
    SoundManager* sm = SoundManager::instance.get();
    ASSERT_TRUE(sm->bgmAudio);
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) {
        // The index is noted before the track is stopped, so the first entry is the opening track.
        // With two tracks the stops lead 0 to 1, back to 0, to 1, and after the loop to 0 again.
        order.push_back(sm->lastIndex);
        sm->bgmAudio->Stop();  // as if the track had ended
        w.Frame();
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 0, 1}));
    sm->playMode = SoundManager::PlayMode::Random;
    // With two tracks, a plain even draw would repeat the last one about half the time, so six
    // changes in a row without a repeat would rarely happen by luck.
    for (int i = 0; i < 6; ++i) {
        int before = sm->lastIndex;
        sm->bgmAudio->Stop();
        w.Frame();
        EXPECT_NE(sm->lastIndex, before);
    }
}

TEST(RaceHudSound, StoredMasterVolumeAtCreationAndAfterEveryResume) {
    // A negative value stands for no stored setting: nothing is written and full volume is
    // expected. A real value has to be stored before the build, since the volume is checked
    // straight after it.
    for (float stored : {-1.0f, 0.3f}) {
        HudRace w;
        if (stored >= 0) engine::Preferences::SetFloat("MasterVolume", stored);
        w.BuildWithHud();
        float expect = stored >= 0 ? stored : 1.0f;
        EXPECT_FLOAT_EQ(engine::AudioListener::volume(), expect);
        w.RunToRacing();
        // PauseRace toggles, so each pass mutes and then resumes. The second pass shows that
        // muting did not replace the level to return to.
        for (int i = 0; i < 2; ++i) {
            w.race->PauseRace();
            EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
            w.race->PauseRace();
            EXPECT_FLOAT_EQ(engine::AudioListener::volume(), expect);
        }
    }
}

TEST(RaceHudSound, PlayClipLeavesAPositionalSourceForTheClipsLength) {
    HudRace w;
    w.BuildWithHud();
    w.Frame();
    SoundManager* sm = SoundManager::instance.get();
    sm->PlayClip(sm->defaultSounds.checkpointSound, {5, 1, 2}, 0.6f, 4);
    engine::GameObject* shot = w.scene().Find("One shot audio");
    ASSERT_NE(shot, nullptr);
    auto* src = shot->GetComponent<engine::AudioSource>();
    EXPECT_EQ(shot->transform()->position(), engine::Vector3(5, 1, 2));
    EXPECT_FLOAT_EQ(src->spatialBlend, 1);
    EXPECT_FLOAT_EQ(src->volume(), 0.6f);
    EXPECT_FLOAT_EQ(src->minDistance, 4);
    // Once the clip's length has passed the object is gone, so the shot and src pointers must not
    // be used after this wait.
    w.Seconds(sm->defaultSounds.checkpointSound->length() + 0.1f);
    EXPECT_EQ(w.scene().Find("One shot audio"), nullptr);
}

// The main readouts must not sit on one another, must stay on screen and must keep clear of the
// on-screen controls (bottom corners, pause corner) at the phone sizes the game is laid out for.
TEST(RaceHudLayoutTest, MainReadoutsApartOnScreenAndClearOfTheControls) {
    for (auto [sw, sh] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        // Set before the build so that the HUD is laid out for this size from the start.
        engine::Screen::SetSize(sw, sh);
        HudRace w;
        RaceSetup s;
        s.type = RaceManager::RaceType::Drift;  // the drift panel is on screen too
        w.BuildWithHud(s);
        w.RunToRacing();
        w.Frame();
        RaceUI& ui = w.ui();
        auto rectOf = [](engine::GameObject* go) {
            return go->GetComponent<engine::RectTransform>()->screenRect();
        };
        engine::Transform* race = ui.racePanel->transform();
        struct Item {
            const char* name;
            engine::Rect2D rect;
        };
        std::vector<Item> items = {
            {"position+lap", rectOf(race->Find("InfoPlate")->gameObject())},
            {"standings", rectOf(race->Find("Standings")->gameObject())},
            {"clocks", rectOf(race->Find("ClockPlate")->gameObject())},
            {"dial", rectOf(race->Find("SpeedDial")->gameObject())},
            {"nitro", rectOf(race->Find("Nitro")->gameObject())},
            {"drift", rectOf(ui.driftUI.driftPanel.get())},
        };
        // The layout constants are in units of a 720-high screen: at 1080 the factor is 1.5, so a
        // constant of 100 would cover 150 pixels.
        float k = sh / 720.0f;
        // Screen y grows upwards from the bottom edge: the first two areas start at y 0 in the
        // left and right corners, and the pause area ends at the top right.
        const engine::Rect2D controls[] = {
            {0, 0, RaceHudLayout::kControlsSideWidth * k, RaceHudLayout::kControlsHeight * k},
            {sw - RaceHudLayout::kControlsSideWidth * k, 0, RaceHudLayout::kControlsSideWidth * k,
             RaceHudLayout::kControlsHeight * k},
            {sw - RaceHudLayout::kPauseCorner * k, sh - RaceHudLayout::kPauseCorner * k,
             RaceHudLayout::kPauseCorner * k, RaceHudLayout::kPauseCorner * k}};
        // The comparisons are strict, so rectangles that only share an edge do not count as
        // overlapping: one from 0 to 100 and another starting at 100 are apart.
        auto overlap = [](const engine::Rect2D& a, const engine::Rect2D& b) {
            return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
        };
        for (size_t i = 0; i < items.size(); ++i) {
            const engine::Rect2D& r = items[i].rect;
            EXPECT_GE(r.x, 0) << items[i].name << " " << sw;
            EXPECT_GE(r.y, 0) << items[i].name << " " << sw;
            EXPECT_LE(r.x + r.width, sw + 0.5f) << items[i].name << " " << sw;
            EXPECT_LE(r.y + r.height, sh + 0.5f) << items[i].name << " " << sw;
            // Starting at i + 1 compares each pair once, 15 pairs for the six readouts, and keeps
            // a readout from being compared with itself.
            for (size_t j = i + 1; j < items.size(); ++j)
                EXPECT_FALSE(overlap(r, items[j].rect))
                    << items[i].name << " / " << items[j].name << " " << sw;
            for (const engine::Rect2D& c : controls)
                EXPECT_FALSE(overlap(r, c)) << items[i].name << " " << sw;
        }
        // The screen size is global, so the usual one is put back for whatever runs next.
        engine::Screen::SetSize(1280, 720);
    }
}
