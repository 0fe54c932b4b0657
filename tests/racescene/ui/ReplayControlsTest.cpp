// The replay controls on the results and replay panels, by button, by key, by gamepad and by a
// finger on the screen.
#include <gtest/gtest.h>

#include <functional>

#include "RaceHudFixture.h"
#include "camera/CameraManager.h"
#include "platform/input/InputFeed.h"
#include "replay/ReplayManager.h"
#include "ui/ReplayControls.h"

namespace {

using engine::InputFeed;
using engine::KeyCode;
using RaceState = RaceManager::RaceState;

// A finished race with a recording of the player riding along z, on the results screen.
struct ReplayHud : HudRace {
    // Points to the scene's own replay manager and is set only after the first frame of the
    // constructor. It belongs to the scene, so it must not outlive this object.
    ReplayManager* replay = nullptr;
    // Prepares the recording by hand so that its length and path are known. The order matters: the
    // frames are filled in before recording stops, and the results screen comes last, so that a
    // replay is ready when the panel opens.
    ReplayHud() {
        RaceSetup s;
        s.replay = true;
        BuildWithHud(s);
        Frame();
        replay = ReplayManager::instance.get();
        // Leaves a single recorded racer, tied to the player's transform, so the replay moves only
        // the player.
        replay->racers.resize(1);
        replay->racers[0].racer = player->transform();
        // 600 frames at half a unit each put the last one at z 299.5. The progress checks divide
        // by this same 600.
        for (int f = 0; f < 600; ++f)
            replay->racers[0].vehicleState.push_back(VehicleState(
                engine::Vector3(0, 0, f * 0.5f), engine::Quaternion::identity(), {}, {}, 0, 0, 0, 0));
        replay->StopRecording();
        race->SwitchRaceState(RaceState::Complete);
        Frame();
    }
    // Gives null when the panel has no child of that name, so callers can report a missing button
    // before pressing it.
    engine::Button* ButtonOn(engine::GameObject* panel, const std::string& name) {
        engine::Transform* t = panel->transform()->Find(name);
        return t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
    }
    std::string SpeedShown() {
        engine::Transform* t = ui().replayPanel->transform()->Find("ReplaySpeed");
        return t ? t->gameObject()->GetComponent<engine::Text>()->text : "<none>";
    }
    // The press and the release each get a frame of their own, so a second tap of the same key
    // counts as a new press.
    void Tap(KeyCode key) {
        InputFeed::Press(key);
        Frame();
        InputFeed::Release(key);
        Frame();
    }
};

TEST(ReplayControls, WatchFromTheResultsThenBackAndAgainWhereItWas) {
    ReplayHud w;
    ASSERT_TRUE(w.ui().raceCompletePanel->activeSelf());
    engine::Button* watch = w.ButtonOn(w.ui().raceCompletePanel.get(), "ReplayButton");
    ASSERT_NE(watch, nullptr);
    watch->Press();
    EXPECT_EQ(w.race->_raceState, RaceState::Replay);
    EXPECT_TRUE(w.ui().replayPanel->activeSelf());
    EXPECT_FALSE(w.ui().raceCompletePanel->activeSelf());
    EXPECT_TRUE(w.cinematicCamera->enabled());
    w.Seconds(1);
    EXPECT_GT(w.replay->CurrentFrame, 40);
    // The bar is the share of the 600 frames played. The tolerance of 0.01 allows it to lag by up
    // to six frames.
    EXPECT_NEAR(w.ui().progressBar.fillAmount, w.replay->CurrentFrame / 600.0f, 0.01f);

    // Cleared first so that a quit request seen below could only come from the replay's exit
    // button.
    engine::Application::ClearQuit();
    w.ButtonOn(w.ui().replayPanel.get(), "ExitButton")->Press();
    EXPECT_FALSE(engine::Application::quitRequested()) << "leaving the replay never leaves the game";
    EXPECT_EQ(w.race->_raceState, RaceState::Complete);
    EXPECT_TRUE(w.ui().raceCompletePanel->activeSelf());
    // Time passes on the results screen before the frame is noted, so this is the position that
    // reopening has to keep.
    w.Seconds(0.5f);
    int leftAt = w.replay->CurrentFrame;
    w.Tap(KeyCode::V);  // the keyboard's way in
    EXPECT_EQ(w.race->_raceState, RaceState::Replay);
    // The tap itself runs two frames, in which playback may already move on, hence the margin of
    // three.
    EXPECT_NEAR(w.replay->CurrentFrame, leftAt, 3) << "it continues where it was";
}

TEST(ReplayControls, EveryPlaybackControlByButtonKeyAndPad) {
    // One control or sequence with the state it must lead to by either route. The sign of speed
    // gives the direction and 0 means paused. Slow motion is not a speed of its own: it keeps
    // speed 1 and halves the time scale.
    struct Case {
        const char* what;
        std::vector<const char*> buttons;  // pressed in order
        std::vector<KeyCode> keys;         // the same by keyboard (or pad)
        int speed;
        float timeScale;
        const char* shown;
    };
    const KeyCode padA = engine::JoystickButton(0), padLB = engine::JoystickButton(4),
                  padRB = engine::JoystickButton(5);
    // Pause, slow and fast are toggles, so a second press returns to normal. Pausing also sets the
    // time scale to 0, so choosing 4x from a pause has to set it back to 1 as well as change the
    // speed.
    const Case cases[] = {
        {"backwards", {"ReplayRewindButton"}, {KeyCode::LeftArrow}, -2, 1, "<< 2x"},
        {"backwards by pad", {"ReplayRewindButton"}, {padLB}, -2, 1, "<< 2x"},
        {"slow", {"ReplaySlowButton"}, {KeyCode::DownArrow}, 1, 0.5f, "SLOW"},
        {"slow twice is normal",
         {"ReplaySlowButton", "ReplaySlowButton"},
         {KeyCode::DownArrow, KeyCode::DownArrow},
         1,
         1,
         "1x"},
        {"pause", {"ReplayPauseButton"}, {KeyCode::Space}, 0, 0, "PAUSED"},
        {"pause by pad, and resume",
         {"ReplayPauseButton", "ReplayPauseButton"},
         {padA, KeyCode::P},
         1,
         1,
         "1x"},
        {"fast", {"Replay2xButton"}, {KeyCode::RightArrow}, 2, 1, "2x"},
        {"fast by pad twice is normal",
         {"Replay2xButton", "Replay2xButton"},
         {padRB, KeyCode::Alpha2},
         1,
         1,
         "1x"},
        {"faster", {"Replay4xButton"}, {KeyCode::UpArrow}, 4, 1, "4x"},
        {"a speed ends a pause",
         {"ReplayPauseButton", "Replay4xButton"},
         {KeyCode::Space, KeyCode::Alpha4},
         4,
         1,
         "4x"},
        {"normal after backwards",
         {"ReplayRewindButton", "Replay1xButton"},
         {KeyCode::LeftArrow, KeyCode::Return},
         1,
         1,
         "1x"},
        {"normal after slow",
         {"ReplaySlowButton", "Replay1xButton"},
         {KeyCode::DownArrow, KeyCode::Alpha1},
         1,
         1,
         "1x"},
    };
    for (bool byKey : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (byKey ? " (keys)" : " (buttons)"));
            // A new scene for each case, so that no speed or toggle carries over from the one
            // before.
            ReplayHud w;
            InputFeed::SetGamepadConnected(true);
            w.replay->ViewReplay();
            w.Seconds(1);  // well clear of the start, where playback returns to normal speed
            if (byKey) {
                for (KeyCode k : c.keys) {
                    // Pad buttons have key codes from JoystickButton(0) upwards, above the
                    // keyboard keys used here. Subtracting that base gives the pad's own index, so
                    // padRB becomes 5.
                    if (k >= engine::JoystickButton(0)) {
                        int index = static_cast<int>(k) - static_cast<int>(engine::JoystickButton(0));
                        InputFeed::SetGamepadButton(index, true);
                        w.Frame();
                        InputFeed::SetGamepadButton(index, false);
                        w.Frame();
                    } else {
                        w.Tap(k);
                    }
                }
            } else {
                for (const char* name : c.buttons) {
                    engine::Button* b = w.ButtonOn(w.ui().replayPanel.get(), name);
                    ASSERT_NE(b, nullptr) << name;
                    b->Press();
                }
                // Pressing a button acts at once, but the speed readout needs a frame to follow.
                w.Frame();
            }
            EXPECT_EQ(w.replay->PlaybackSpeed, c.speed);
            EXPECT_EQ(engine::Time::timeScale(), c.timeScale);
            EXPECT_EQ(w.SpeedShown(), c.shown);
            // The input feed is shared between scenes, so the pad is unplugged again before the
            // next case.
            InputFeed::SetGamepadConnected(false);
        }
    }
}

TEST(ReplayControls, TheCameraControlStepsToThePlayersViewsAndAFingerWorksTheButtons) {
    ReplayHud w;
    w.replay->ViewReplay();
    w.Frame();
    ASSERT_TRUE(w.cinematicCamera->enabled());
    // One step from the cinematic view lands on the player's camera, and the two must not both be
    // on.
    w.Tap(KeyCode::C);
    EXPECT_TRUE(w.playerCamera->enabled());
    EXPECT_FALSE(w.cinematicCamera->enabled());

    // A finger on the pause button, where the player sees it.
    engine::Transform* pause = w.ui().replayPanel->transform()->Find("ReplayPauseButton");
    ASSERT_NE(pause, nullptr);
    // The finger goes to the middle of the button's rectangle on screen, so the test also depends
    // on the button being placed where it is drawn.
    engine::Vector2 at = pause->gameObject()->GetComponent<engine::RectTransform>()->screenRect().center();
    InputFeed::SetTouchSupported(true);
    InputFeed::TouchDown(1, at);
    w.Frame();
    // The same finger number as in the touch before, so that the two together make one tap on the
    // button.
    InputFeed::TouchUp(1);
    w.Frames(2);  // the tap, then the readout
    InputFeed::SetTouchSupported(false);
    EXPECT_EQ(w.replay->PlaybackSpeed, 0);
    EXPECT_EQ(w.SpeedShown(), "PAUSED");
    // The pause has left the global time scale at 0, which would hold up the frames of later
    // tests.
    engine::Time::SetTimeScale(1);
}

}  // namespace
