/*
 * Builds small race HUDs in code and checks that on-screen buttons and the tilt reading reach the
 * bike as throttle, brake, steering and nitro. MobileControlManager shows the panel named by the
 * stored "MobileControlType" and wires buttons into the scene's mobileInput; PlayerControl turns
 * those slots, or the sensor, into the bike's inputs. A test builds the HUD, adds the player and
 * runs a frame for the wiring, then presses buttons and runs more frames before it reads the bike.
 * A choice other than the default has to be stored before the manager is added.
 */
#include <gtest/gtest.h>

#include <string>

#include "camera/PlayerCamera.h"
#include "control/ControlFixture.h"
#include "control/MobileControlManager.h"
#include "control/PlayerControl.h"
#include "control/UIButton.h"
#include "platform/input/InputFeed.h"
#include "platform/widgets/Widgets.h"

using Action = UIButton::ButtonAction;

namespace {

// The race HUD's control layouts: a touch panel with steering buttons and a tilt panel, each with
// its own throttle and brake, and a few shared buttons beside them.
class MobileControlsTest : public ::testing::Test, public control_test::RacerFixture {
  protected:
    // Creates the touch panel ahead of the tilt panel, and that order matters: where two active
    // buttons share an action, the later one takes the slot. The manager comes last, and its
    // panels are assigned after AddComponent, so the layout can't be judged until a frame has run.
    void BuildHud() {
        hud = world.Create("MobileControls");
        touch = world.Create("TouchPanel", hud->transform());
        tilt = world.Create("TiltPanel", hud->transform());
        touchAccelerate = Button(touch, "Accelerate", Action::Accelerate);
        touchBrake = Button(touch, "Brake", Action::Brake);
        steerLeft = Button(touch, "Left", Action::SteerLeft);
        steerRight = Button(touch, "Right", Action::SteerRight);
        tiltAccelerate = Button(tilt, "Accelerate", Action::Accelerate);
        tiltBrake = Button(tilt, "Brake", Action::Brake);
        nitro = Button(hud, "Nitro", Action::Nitro);
        handbrake = Button(hud, "Handbrake", Action::Handbrake);
        respawn = Button(hud, "Respawn", Action::Respawn);
        pause = Button(hud, "Pause", Action::Pause);
        camera = Button(hud, "Camera", Action::SwitchCamera);
        manager = hud->AddComponent<MobileControlManager>();
        manager->touchPanel = touch;
        manager->tiltPanel = tilt;
    }
    // The button hangs under its parent, so hiding a panel hides its buttons too. It gets no
    // rectangle on the screen; tests on this fixture press it by calling its pointer methods
    // directly.
    UIButton* Button(engine::GameObject* parent, const std::string& name, Action action) {
        auto* b = world.Create(name, parent->transform())->AddComponent<UIButton>();
        b->buttonAction = action;
        return b;
    }
    // Sets the input type before the next frame, which is the one that links player, manager and
    // buttons. Callers run world.Frame() after this and before they look at any slot.
    PlayerControl* AddMobilePlayer() {
        auto* p = racer->AddComponent<PlayerControl>();
        p->inputType = PlayerControl::InputTypes::Mobile;
        return p;
    }

    // These stay null until BuildHud has run, so a test calls it before touching any of them.
    engine::GameObject *hud = nullptr, *touch = nullptr, *tilt = nullptr;
    UIButton *touchAccelerate = nullptr, *touchBrake = nullptr, *steerLeft = nullptr, *steerRight = nullptr;
    UIButton *tiltAccelerate = nullptr, *tiltBrake = nullptr, *nitro = nullptr, *handbrake = nullptr;
    UIButton *respawn = nullptr, *pause = nullptr, *camera = nullptr;
    MobileControlManager* manager = nullptr;
};

// The choice is checked before any frame runs: adding the manager is enough to store the default.
// The panels and the player's steering type are checked after the frame, once a player is there to
// be found.
TEST_F(MobileControlsTest, AFirstLaunchStoresTouchAndShowsTheTouchLayout) {
    ASSERT_FALSE(engine::Preferences::HasKey("MobileControlType"));
    BuildHud();
    EXPECT_EQ(engine::Preferences::GetString("MobileControlType"), "Touch");
    auto* player = AddMobilePlayer();
    world.Frame();
    EXPECT_TRUE(touch->activeSelf());
    EXPECT_FALSE(tilt->activeSelf());
    EXPECT_EQ(player->mobileSteerType, PlayerControl::MobileSteerType::TouchSteer);
    EXPECT_EQ(manager->playerControl.get(), player);
}

// Not on the shared fixture, because each row needs a scene of its own: a panel hidden or a slot
// filled by one row would otherwise carry over to the next.
TEST(MobileControlLayoutTest, TheStoredChoicePicksTheLayoutAndItsButtons) {
    struct Case {
        const char* stored;
        bool touchShown, tiltShown;
        PlayerControl::MobileSteerType steer;
        // Which throttle must hold the slot: the touch panel's if true, the tilt panel's if false.
        // It differs from touchShown in the last row, where both panels show and the later
        // throttle wins.
        bool touchButtonsWired;
    };
    const Case cases[] = {
        {"Touch", true, false, PlayerControl::MobileSteerType::TouchSteer, true},
        {"Tilt", false, true, PlayerControl::MobileSteerType::TiltToSteer, false},
        // Anything else leaves the scene as it was set up (both panels shown here) and the steering
        // as the controller had it; the later panel's buttons win.
        {"Joystick", true, true, PlayerControl::MobileSteerType::TiltToSteer, false},
    };
    for (const Case& c : cases) {
        control_test::RacerFixture scene;
        engine::Preferences::SetString("MobileControlType", c.stored);
        auto* hudObj = scene.world.Create("MobileControls");
        auto* touchObj = scene.world.Create("TouchPanel", hudObj->transform());
        auto* tiltObj = scene.world.Create("TiltPanel", hudObj->transform());
        auto make = [&](engine::GameObject* parent, Action a) {
            auto* b = scene.world.Create("Button", parent->transform())->AddComponent<UIButton>();
            b->buttonAction = a;
            return b;
        };
        // Both panels have a throttle, but only the touch panel has a steer-left button. The
        // throttle slot tells which panel won, the steer-left slot whether the touch panel's
        // buttons were wired at all.
        UIButton* tAccel = make(touchObj, Action::Accelerate);
        UIButton* left = make(touchObj, Action::SteerLeft);
        UIButton* lAccel = make(tiltObj, Action::Accelerate);
        auto* mgr = hudObj->AddComponent<MobileControlManager>();
        mgr->touchPanel = touchObj;
        mgr->tiltPanel = tiltObj;
        auto* player = scene.racer->AddComponent<PlayerControl>();
        player->inputType = PlayerControl::InputTypes::Mobile;
        scene.world.Frame();

        const MobileInput& wired = scene.input->mobileInput;
        EXPECT_EQ(touchObj->activeSelf(), c.touchShown) << c.stored;
        EXPECT_EQ(tiltObj->activeSelf(), c.tiltShown) << c.stored;
        EXPECT_EQ(player->mobileSteerType, c.steer) << c.stored;
        EXPECT_EQ(wired.accelerate.get(), c.touchButtonsWired ? tAccel : lAccel) << c.stored;
        // Compared with touchShown rather than touchButtonsWired: for "Joystick" the tilt throttle
        // replaces the touch one, yet steer-left stays wired because the tilt panel has no button
        // to replace it.
        EXPECT_EQ(wired.steerLeft.get() == left, c.touchShown) << c.stored;
    }
}

TEST_F(MobileControlsTest, EveryActionIsWiredToItsSlotOrItsClick) {
    BuildHud();
    // A second nitro button later in the hierarchy replaces the first.
    UIButton* secondNitro = Button(hud, "Nitro 2", Action::Nitro);
    // A PlayerCamera in the scene, even a disabled one, goes with one click listener on the camera
    // button.
    auto* cameraObj = world.Create("PlayerCamera");
    auto* playerCamera = cameraObj->AddComponent<PlayerCamera>();
    playerCamera->SetEnabled(false);
    AddMobilePlayer();
    world.Frame();

    // With the default touch layout the tilt panel is hidden, so its throttle and brake don't take
    // the slots although they come later in the hierarchy.
    const MobileInput& wired = input->mobileInput;
    EXPECT_EQ(wired.accelerate.get(), touchAccelerate);
    EXPECT_EQ(wired.brake.get(), touchBrake);
    EXPECT_EQ(wired.steerLeft.get(), steerLeft);
    EXPECT_EQ(wired.steerRight.get(), steerRight);
    EXPECT_EQ(wired.handBrake.get(), handbrake);
    EXPECT_EQ(wired.nitro.get(), secondNitro);
    EXPECT_EQ(respawn->clickListenerCount(), 1u);
    EXPECT_EQ(camera->clickListenerCount(), 1u);
    EXPECT_EQ(pause->clickListenerCount(), 0u);  // no race HUD in this scene

    // A listener count doesn't show what a click does. Moving the racer off first lets Respawned()
    // tell a real respawn from a racer that never left its place.
    MoveAway();
    respawn->OnClick();
    EXPECT_TRUE(Respawned());
}

TEST_F(MobileControlsTest, TouchSteeringHoldsThrottleAndSteerTogether) {
    BuildHud();
    AddMobilePlayer();
    world.Frame();
    // Two fingers: throttle and right, then right lifted and left pressed.
    touchAccelerate->OnPointerDown();
    steerRight->OnPointerDown();
    nitro->OnPointerDown();
    // Sixty frames give the analogue inputs time to reach their end values, which are compared
    // exactly.
    world.Frames(60);
    EXPECT_EQ(bike->motorInput, 1.0f);
    EXPECT_EQ(bike->steerInput, 1.0f);
    EXPECT_TRUE(bike->usingNitro);  // nitro follows the finger, not the analogue value

    steerRight->OnPointerUp();
    steerLeft->OnPointerDown();
    nitro->OnPointerUp();
    world.Frames(60);
    EXPECT_EQ(bike->steerInput, -1.0f);
    EXPECT_FALSE(bike->usingNitro);

    // The throttle button was never released, so the zero motor input below comes from the brake
    // and not from a lifted finger.
    touchBrake->OnPointerDown();
    world.Frames(60);
    EXPECT_EQ(bike->brakeInput, 1.0f);
    EXPECT_EQ(bike->motorInput, 0.0f);  // braking cuts the throttle
}

TEST_F(MobileControlsTest, TiltSteeringTakesTheRawSidewaysReadingUnclamped) {
    // Stored before BuildHud, since adding the manager would otherwise store "Touch".
    engine::Preferences::SetString("MobileControlType", "Tilt");
    BuildHud();
    AddMobilePlayer();
    world.Frame();
    // 1.6 and -2.5 lie outside -1 to 1 and must arrive unchanged. One frame per reading is enough,
    // so smoothing the tilt value would fail here as well as clamping it.
    for (float x : {0.0f, 0.4f, -0.7f, 1.6f, -2.5f}) {
        engine::InputFeed::SetAcceleration({x, 0.1f, -0.9f});
        world.Frame();
        EXPECT_FLOAT_EQ(bike->steerInput, x);
    }
}

// Fingers on the real screen layout: the widget layer routes each finger to the button under it.
TEST(MobileControlTouchTest, TwoFingersHoldThrottleAndSteeringTogether) {
    control_test::RacerFixture scene;
    // Buttons and touches below share these screen units, so a finger put down at a button's
    // position hits that button.
    engine::Screen::SetSize(1280, 720);
    engine::GameObject* canvas = scene.world.Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>()->Stretch();
    auto* hud = scene.world.Create("MobileControls", canvas->transform());
    hud->AddComponent<engine::RectTransform>()->Stretch();
    auto button = [&](const char* name, Action action, engine::Vector2 at) {
        engine::GameObject* go = scene.world.Create(name, hud->transform());
        go->AddComponent<engine::RectTransform>()->Place({0, 0}, at, {120, 120});
        go->AddComponent<engine::Image>();
        auto* b = go->AddComponent<UIButton>();
        b->buttonAction = action;
        return b;
    };
    // Throttle and brake are 150 apart and 120 wide, which leaves a gap of 30; the steering
    // buttons are 180 apart with a gap of 60. No touch can fall on two buttons.
    UIButton* accelerate = button("Accelerate", Action::Accelerate, {1150, 120});
    UIButton* brake = button("Brake", Action::Brake, {1000, 120});
    UIButton* left = button("Left", Action::SteerLeft, {120, 120});
    UIButton* right = button("Right", Action::SteerRight, {300, 120});
    // No panels are assigned here: the buttons sit directly under the HUD and must still be wired.
    hud->AddComponent<MobileControlManager>();
    auto* player = scene.racer->AddComponent<PlayerControl>();
    player->inputType = PlayerControl::InputTypes::Mobile;
    scene.world.Frame();

    engine::InputFeed::TouchDown(1, {1150, 120});
    engine::InputFeed::TouchDown(2, {300, 120});
    scene.world.Frames(60);
    EXPECT_TRUE(accelerate->buttonPressed);
    EXPECT_TRUE(right->buttonPressed);
    EXPECT_FALSE(left->buttonPressed);
    EXPECT_EQ(scene.bike->motorInput, 1.0f);
    EXPECT_EQ(scene.bike->steerInput, 1.0f);

    // Finger 1 stays on the throttle while finger 2 gives way to 3 and 4. Both pedals then report
    // pressed, and the motor input still has to be 0 because the brake wins.
    engine::InputFeed::TouchUp(2);
    engine::InputFeed::TouchDown(3, {120, 120});
    engine::InputFeed::TouchDown(4, {1000, 120});
    scene.world.Frames(60);
    EXPECT_TRUE(accelerate->buttonPressed);
    EXPECT_TRUE(brake->buttonPressed);
    EXPECT_EQ(scene.bike->steerInput, -1.0f);
    EXPECT_EQ(scene.bike->brakeInput, 1.0f);
    EXPECT_EQ(scene.bike->motorInput, 0.0f);

    // Finger 2 is already up, so these three are the last ones down. Throttle and steering must
    // return exactly to zero, not stay at their last values.
    engine::InputFeed::TouchUp(1);
    engine::InputFeed::TouchUp(3);
    engine::InputFeed::TouchUp(4);
    scene.world.Frames(60);
    EXPECT_FALSE(accelerate->buttonPressed || brake->buttonPressed || left->buttonPressed);
    EXPECT_EQ(scene.bike->motorInput, 0.0f);
    EXPECT_EQ(scene.bike->steerInput, 0.0f);
}

}  // namespace
