/*
 * Puts player input into InputFeed, steps the fixture's world and reads what came out at the far
 * end: the motor, brake, steer and nitro values on the bike, the race state, the time scale, a
 * respawn or a logged error. A test first attaches the player component to the fixture's racer,
 * then sets keys, axes or gamepad state, and then runs at least one frame, because the bike's
 * inputs change only while frames run. Feed values stay in force until they are released or
 * overwritten, so tests with several rows undo each row before the next.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "control/ControlFixture.h"
#include "control/MobileControlManager.h"
#include "control/PlayerControl.h"
#include "control/UIButton.h"
#include "platform/input/InputFeed.h"

using engine::GamepadAxis;
using engine::InputFeed;
using engine::KeyCode;

namespace {

// The second base supplies the scene: racer, bike, input, race and world are its members. The
// preference test builds the same fixture by hand, because it needs a fresh scene for each row.
class PlayerControlTest : public ::testing::Test, public control_test::RacerFixture {
  protected:
    // The component is added on request and not in a constructor, so a test can first store a
    // preference or destroy the input manager. The input type is set before the first frame the
    // component sees.
    PlayerControl* AddPlayer(PlayerControl::InputTypes type = PlayerControl::InputTypes::Desktop) {
        player = racer->AddComponent<PlayerControl>();
        player->inputType = type;
        return player;
    }
    PlayerControl* player = nullptr;
};

// Expected values as the bike stores them: motor and brake run from 0 to 1, steer from -1 (left)
// to 1 (right).
struct Inputs {
    float motor, brake, steer;
    bool nitro;
};

// Uses EXPECT throughout, so one bad row reports all four values and the remaining rows still run.
// The text in what tells which row of a table failed.
void ExpectInputs(const Motorbike_Controller& bike, Inputs want, const std::string& what) {
    EXPECT_NEAR(bike.motorInput, want.motor, 1e-4f) << what;
    EXPECT_NEAR(bike.brakeInput, want.brake, 1e-4f) << what;
    EXPECT_NEAR(bike.steerInput, want.steer, 1e-4f) << what;
    EXPECT_EQ(bike.usingNitro, want.nitro) << what;
}

TEST_F(PlayerControlTest, TheDesktopKeyboardLayoutDrivesTheBike) {
    AddPlayer();
    struct Case {
        std::vector<KeyCode> keys;
        Inputs want;
    };
    // Each action has a letter and an arrow key, and either shift or space gives nitro. All rows
    // share one player, so the last, empty row also shows that nothing from earlier rows stays in
    // the bike.
    const Case cases[] = {
        {{KeyCode::W}, {1, 0, 0, false}},
        {{KeyCode::UpArrow}, {1, 0, 0, false}},
        {{KeyCode::S}, {0, 1, 0, false}},
        {{KeyCode::DownArrow}, {0, 1, 0, false}},
        {{KeyCode::A}, {0, 0, -1, false}},
        {{KeyCode::LeftArrow}, {0, 0, -1, false}},
        {{KeyCode::D}, {0, 0, 1, false}},
        {{KeyCode::RightArrow}, {0, 0, 1, false}},
        {{KeyCode::W, KeyCode::D, KeyCode::LeftShift}, {1, 0, 1, true}},
        {{KeyCode::UpArrow, KeyCode::Space}, {1, 0, 0, true}},
        {{}, {0, 0, 0, false}},
    };
    for (const Case& c : cases) {
        std::string what;
        for (KeyCode k : c.keys) {
            InputFeed::Press(k);
            what += engine::KeyCodeName(k) + " ";
        }
        world.Frames(40);  // the key axes ramp to full in a third of a second
        ExpectInputs(*bike, c.want, what);
        for (KeyCode k : c.keys) InputFeed::Release(k);
        // The axes need time to fall back as well. Without this wait the S row would begin with
        // throttle left over from the rows before it.
        world.Frames(40);
    }
}

TEST_F(PlayerControlTest, TheVerticalAxisSplitsIntoThrottleAndBrakeAndEveryAxisIsClamped) {
    AddPlayer();
    struct Case {
        float vertical, horizontal;
        Inputs want;
    };
    // One signed axis feeds two inputs: 0.4 gives motor 0.4 and brake 0, while -0.25 gives motor 0
    // and brake 0.25. Values out of range are cut to the limit, so vertical 3 becomes motor 1 and
    // horizontal -5 becomes steer -1.
    const Case cases[] = {
        {1, 0, {1, 0, 0, false}},          {-1, 0, {0, 1, 0, false}},  {0.4f, -0.3f, {0.4f, 0, -0.3f, false}},
        {-0.25f, 0, {0, 0.25f, 0, false}}, {3, -5, {1, 0, -1, false}}, {-7, 9, {0, 1, 1, false}},
    };
    for (const Case& c : cases) {
        InputFeed::OverrideAxis("Vertical", c.vertical);
        InputFeed::OverrideAxis("Horizontal", c.horizontal);
        // One frame is enough here: an override sets the axis value outright, with none of the
        // ramp that held keys go through.
        world.Frame();
        ExpectInputs(*bike, c.want, "vertical " + std::to_string(c.vertical));
    }
}

TEST_F(PlayerControlTest, TheGamepadDrivesTheBikeThroughItsTriggersStickAndButtons) {
    AddPlayer();
    // The device is chosen by hand with detection off, so the rows do not depend on what the
    // manager would have picked.
    input->inputDevice = InputManager::InputDevice::XboxController;
    input->autoDetectInputDevice = false;
    InputFeed::SetGamepadConnected(true);
    struct Case {
        float rt, lt, leftX;
        int button;  // held, or -1
        Inputs want;
    };
    const Case cases[] = {
        {1, 0, 0, -1, {1, 0, 0, false}},   {0, 1, 0, -1, {0, 1, 0, false}},
        {1, 1, 0, -1, {0, 1, 0, false}},                                   // braking cuts the throttle
        {0, 0, -1, -1, {0, 0, -1, false}}, {0, 0, 1, 0, {0, 0, 1, true}},  // A: nitro
        {1, 0, 0, 1, {1, 0, 0, false}},                                    // B: handbrake, nothing on a bike
    };
    for (const Case& c : cases) {
        // All three axes are written for every row, zeros included, because the feed keeps the
        // value of the row before.
        InputFeed::SetGamepadAxis(GamepadAxis::RightTrigger, c.rt);
        InputFeed::SetGamepadAxis(GamepadAxis::LeftTrigger, c.lt);
        InputFeed::SetGamepadAxis(GamepadAxis::LeftX, c.leftX);
        if (c.button >= 0) InputFeed::SetGamepadButton(c.button, true);
        world.Frame();
        ExpectInputs(*bike, c.want, "rt " + std::to_string(c.rt) + " lt " + std::to_string(c.lt));
        // Released before the next row's frame. The nitro row is followed by one that expects no
        // nitro, which would fail with button 0 still down.
        if (c.button >= 0) InputFeed::SetGamepadButton(c.button, false);
    }
}

TEST(PlayerControlPreferenceTest, OnlyTheExactStoredTrueTurnsAutomaticAccelerationOn) {
    struct Case {
        const char* stored;  // null: key absent
        bool on;
    };
    // The comparison is exact and case-sensitive: "true" and "1" both leave automatic acceleration
    // off.
    const Case cases[] = {{"True", true}, {"true", false}, {"1", false}, {"", false}, {nullptr, false}};
    for (const Case& c : cases) {
        control_test::RacerFixture scene;
        // Stored before the component exists, so the value is in place whenever the component
        // reads it.
        if (c.stored) engine::Preferences::SetString(PlayerControl::kAutoAccelerationKey, c.stored);
        auto* control = scene.racer->AddComponent<PlayerControl>();
        control->inputType = PlayerControl::InputTypes::Desktop;
        scene.world.Frame();
        EXPECT_EQ(control->autoAcceleration, c.on) << (c.stored ? c.stored : "(absent)");
        // No key or axis is set in this test, so a motor input of 1 can only come from automatic
        // acceleration.
        EXPECT_EQ(scene.bike->motorInput, c.on ? 1.0f : 0.0f) << (c.stored ? c.stored : "(absent)");
    }
}

TEST_F(PlayerControlTest, WithAutomaticAccelerationTheBrakeStillCutsTheThrottle) {
    engine::Preferences::SetString(PlayerControl::kAutoAccelerationKey, "True");
    AddPlayer();
    world.Frame();
    ExpectInputs(*bike, {1, 0, 0, false}, "no keys");
    InputFeed::OverrideAxis("Vertical", -0.2f);
    // Ten frames and not one, to show that the automatic throttle stays cut for as long as the
    // brake is held and does not creep back.
    for (int i = 0; i < 10; ++i) {
        world.Frame();
        ExpectInputs(*bike, {0, 0.2f, 0, false}, "braking, frame " + std::to_string(i));
    }
    // The axis goes to 0 and not to 1, so the full throttle checked next is the automatic one
    // returning.
    InputFeed::OverrideAxis("Vertical", 0);
    world.Frame();
    ExpectInputs(*bike, {1, 0, 0, false}, "brake released");
}

TEST_F(PlayerControlTest, KeyboardRespawnFiresOncePerPressGamepadRespawnEveryFrameHeld) {
    AddPlayer();
    world.Frame();
    // Counts the frames that end in a respawn. The racer is moved away again before each frame,
    // since a respawn on one frame could otherwise not be told from one left over from an earlier
    // frame.
    auto countRespawns = [&](int frames) {
        int count = 0;
        for (int i = 0; i < frames; ++i) {
            MoveAway();
            world.Frame();
            if (Respawned()) ++count;
        }
        return count;
    };
    InputFeed::Press(KeyCode::Return);
    EXPECT_EQ(countRespawns(10), 1);
    InputFeed::Release(KeyCode::Return);
    EXPECT_EQ(countRespawns(3), 0);

    // From here the same held-button question is put to the gamepad, with the opposite answer: 10
    // frames held give 10 respawns, where the key gave 1.
    input->inputDevice = InputManager::InputDevice::XboxController;
    input->autoDetectInputDevice = false;
    InputFeed::SetGamepadConnected(true);
    InputFeed::SetGamepadButton(3, true);  // Y
    EXPECT_EQ(countRespawns(10), 10);
    InputFeed::SetGamepadButton(3, false);
    EXPECT_EQ(countRespawns(3), 0);
}

TEST_F(PlayerControlTest, PauseTogglesOnEachPressOfEscapeOrStart) {
    AddPlayer();
    world.Frame();
    InputFeed::Press(KeyCode::Escape);
    world.Frames(5);  // held: one toggle
    EXPECT_EQ(race->_raceState, RaceManager::RaceState::Paused);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    InputFeed::Release(KeyCode::Escape);
    // A frame with the key up must pass between the presses, or the second one would look like the
    // first still being held.
    world.Frame();
    InputFeed::Press(KeyCode::Escape);
    // The time scale is 0 during this frame, so the pause input has to work without scaled time
    // moving on; otherwise a paused race could not be resumed.
    world.Frame();
    EXPECT_EQ(race->_raceState, RaceManager::RaceState::Racing);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    InputFeed::Release(KeyCode::Escape);

    input->inputDevice = InputManager::InputDevice::XboxController;
    input->autoDetectInputDevice = false;
    InputFeed::SetGamepadConnected(true);
    InputFeed::SetGamepadButton(7, true);  // Start
    world.Frames(3);
    EXPECT_EQ(race->_raceState, RaceManager::RaceState::Paused);
}

TEST_F(PlayerControlTest, WithoutAnInputManagerThePlayerControllerReportsAndSwitchesOff) {
    // Removed before the player is added, so the component does not find a manager on its first
    // frame.
    engine::DestroyImmediate(input->gameObject());
    AddPlayer();
    // Capturing starts before the frame in which the error is logged.
    engine::LogCapture log;
    world.Frame();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "No Input Manager Found! Please Create an Input Manager by going to "
                             "Window/Vornworks/RaceComponents"));
    // Switching itself off means that a scene without a manager does not go on running a
    // controller that has no input to read.
    EXPECT_FALSE(player->enabled());
}

// The player component writes into the bike, and the bike keeps what it was last given. Code that
// disables the player and wants the bike to coast must therefore clear the bike's inputs itself.
TEST_F(PlayerControlTest, ADisabledPlayerControllerLeavesTheLastInputsInTheBike) {
    AddPlayer();
    InputFeed::OverrideAxis("Vertical", 1);
    world.Frame();
    player->SetEnabled(false);
    // Full brake on the axis: had the disabled component still been read, the bike would show
    // motor 0 and brake 1.
    InputFeed::OverrideAxis("Vertical", -1);
    world.Frames(3);
    ExpectInputs(*bike, {1, 0, 0, false}, "after disabling");
}

// Automatic reads the on-screen controls on a phone or tablet (a touch screen is the main way in)
// and the keyboard or gamepad on a desktop.
TEST_F(PlayerControlTest, AutomaticInputFollowsTheKindOfDevice) {
    AddPlayer(PlayerControl::InputTypes::Automatic);
    auto* accelerate = world.Create("Accelerate")->AddComponent<UIButton>();
    input->mobileInput.accelerate = accelerate;
    input->mobileInput.brake = world.Create("Brake")->AddComponent<UIButton>();
    accelerate->inputValue = 0.5f;
    accelerate->inputSensitivity = 0;  // hold the value still
    // The axis says 1 and the button says 0.5, so the motor input alone reveals which source was
    // read.
    InputFeed::OverrideAxis("Vertical", 1);
    world.Frame();
    EXPECT_FALSE(player->UsesMobileControls());
    EXPECT_EQ(bike->motorInput, 1.0f);

    // Touch support changes while the player is already running, so the choice of controls has to
    // be made again after the first frame.
    InputFeed::SetTouchSupported(true);
    InputFeed::SetAcceleration({0.25f, 0, -1});
    world.Frame();
    EXPECT_TRUE(player->UsesMobileControls());
    EXPECT_EQ(bike->motorInput, 0.5f);
    EXPECT_EQ(bike->steerInput, 0.25f);  // tilt steering until a layout says otherwise
}

}  // namespace
