/*
 * Checks how the input manager chooses between keyboard and gamepad, and how an on-screen button
 * turns a held finger into a value and a click into callbacks. The tests write raw state through
 * InputFeed or call the button's pointer methods, run frames of a headless world, then read the
 * device, the value or the captured log. A frame has to run between feeding and reading, because
 * the manager is given no other call. The input state is global, so the fixture resets it on both
 * sides of a test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "control/InputManager.h"
#include "control/UIButton.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "support/HeadlessWorld.h"

using engine::GamepadAxis;
using engine::InputFeed;
using engine::KeyCode;
using Device = InputManager::InputDevice;

namespace {

class InputManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reset comes before the manager is created, so it starts with no key or stick held;
        // the pad is then connected for the tests that feed its axes and buttons.
        engine::Input::Reset();
        InputFeed::SetGamepadConnected(true);
        manager = world.Create("Input")->AddComponent<InputManager>();
    }
    // Input state outlives this fixture's world, so a stick left at 1.0 would otherwise still be
    // held for tests that don't use the fixture.
    void TearDown() override { engine::Input::Reset(); }

    testing_support::HeadlessWorld world;
    InputManager* manager = nullptr;
};

// No frame runs here: instance must point at the manager as soon as the component is added.
TEST_F(InputManagerTest, TheSceneManagerIsReachableFromCreation) {
    EXPECT_EQ(InputManager::instance.get(), manager);
    EXPECT_EQ(manager->inputDevice, Device::Keyboard);
    EXPECT_TRUE(manager->autoDetectInputDevice);
}

// Each way of picking up the gamepad switches to it in the frame it happens, with one log line.
TEST_F(InputManagerTest, AnyStickTriggerOrButtonSwitchesToTheGamepadAndLogsOnce) {
    struct Case {
        const char* what;
        std::function<void()> touch;
    };
    const Case cases[] = {
        {"left stick sideways", [] { InputFeed::SetGamepadAxis(GamepadAxis::LeftX, 0.8f); }},
        {"left stick up", [] { InputFeed::SetGamepadAxis(GamepadAxis::LeftY, 0.8f); }},
        {"right stick", [] { InputFeed::SetGamepadAxis(GamepadAxis::RightX, -0.8f); }},
        {"right stick up", [] { InputFeed::SetGamepadAxis(GamepadAxis::RightY, -0.8f); }},
        {"right trigger", [] { InputFeed::SetGamepadAxis(GamepadAxis::RightTrigger, 1.0f); }},
        {"left trigger", [] { InputFeed::SetGamepadAxis(GamepadAxis::LeftTrigger, 1.0f); }},
        {"button A", [] { InputFeed::SetGamepadButton(0, true); }},
        {"button 19", [] { InputFeed::SetGamepadButton(19, true); }},
    };
    for (const Case& c : cases) {
        // Back to an untouched, connected pad with the keyboard in charge, and one frame to
        // settle. Without this the axis held by the previous case would switch the device before
        // the new one is touched.
        engine::Input::Reset();
        InputFeed::SetGamepadConnected(true);
        manager->inputDevice = Device::Keyboard;
        world.Frame();
        engine::LogCapture log;
        c.touch();
        world.Frame();
        EXPECT_EQ(manager->inputDevice, Device::XboxController) << c.what;
        // The control stays held through these five frames, so a message repeated on each frame of
        // contact would raise the count above 1.
        world.Frames(5);
        EXPECT_EQ(log.Count("Switched to Controller input"), 1) << c.what;
    }
}

TEST_F(InputManagerTest, AKeyTakesControlBackOnlyOnceTheGamepadIsQuiet) {
    InputFeed::SetGamepadAxis(GamepadAxis::LeftX, 1.0f);
    world.Frame();
    ASSERT_EQ(manager->inputDevice, Device::XboxController);

    // Captured only after the first switch, so the zero count of controller messages below means
    // the pad did not take over a second time.
    engine::LogCapture log;
    InputFeed::Press(KeyCode::W);  // stick still held: a hand resting on the keyboard
    world.Frames(3);
    EXPECT_EQ(manager->inputDevice, Device::XboxController);
    InputFeed::Release(KeyCode::W);

    InputFeed::SetGamepadAxis(GamepadAxis::LeftX, 0.0f);
    world.Frames(3);  // a quiet pad alone changes nothing
    EXPECT_EQ(manager->inputDevice, Device::XboxController);

    InputFeed::Press(KeyCode::UpArrow);
    world.Frame();
    EXPECT_EQ(manager->inputDevice, Device::Keyboard);
    EXPECT_EQ(log.Count("Switched to Keyboard input"), 1);
    EXPECT_EQ(log.Count("Switched to Controller input"), 0);
}

// Both directions are tried: pad contact while the keyboard is in charge, then a key with the pad
// at rest, the very situation that hands control back when detection is on.
TEST_F(InputManagerTest, WithoutAutomaticDetectionTheDeviceNeverChanges) {
    manager->autoDetectInputDevice = false;
    InputFeed::SetGamepadAxis(GamepadAxis::RightTrigger, 1.0f);
    InputFeed::SetGamepadButton(7, true);
    world.Frames(5);
    EXPECT_EQ(manager->inputDevice, Device::Keyboard);

    manager->inputDevice = Device::XboxController;
    InputFeed::SetGamepadAxis(GamepadAxis::RightTrigger, 0.0f);
    InputFeed::SetGamepadButton(7, false);
    InputFeed::Press(KeyCode::Space);
    world.Frames(5);
    EXPECT_EQ(manager->inputDevice, Device::XboxController);
}

TEST(InputRecordsTest, EveryNamedAxisAndButtonIsInTheInputTable) {
    engine::Input::Reset();
    KeyboardInput keys;
    XboxControllerInput pad;
    for (const std::string& name :
         {keys.verticalAxis, keys.horizontalAxis, keys.handbrakeAxis, keys.orbitXaxis, keys.orbitYaxis,
          pad.verticalAxis, pad.negativeVerticalAxis, pad.horizontalAxis, pad.handbrakeButton,
          pad.nitroButton, pad.respawnButton, pad.pauseButton, pad.switchCamera, pad.cameraLookLEFT,
          pad.cameraLookRIGHT, pad.cameraLookBACK, pad.orbitXaxis, pad.orbitYaxis})
        EXPECT_TRUE(engine::Input::HasAxis(name)) << name;
    for (const char* axis : InputManager::kDetectionAxes) EXPECT_TRUE(engine::Input::HasAxis(axis)) << axis;
}

// A finger on the button: the value climbs at inputSensitivity per second and falls back as fast.
TEST(UIButtonTest, ATapRisesThenDecaysAtItsSensitivity) {
    testing_support::HeadlessWorld world;  // 1/60 s frames
    auto* button = world.Create("Throttle")->AddComponent<UIButton>();
    EXPECT_FLOAT_EQ(button->inputSensitivity, 1.5f);
    button->OnPointerDown();
    EXPECT_TRUE(button->buttonPressed);
    // At 1.5 per second, 0.2 s gives 0.3; the six frames after the release last 0.1 s and take off
    // 0.15, leaving 0.15.
    world.Frames(12);  // 0.2 s
    EXPECT_NEAR(button->inputValue, 0.3f, 1e-4f);
    button->OnPointerUp();
    EXPECT_FALSE(button->buttonPressed);
    world.Frames(6);
    EXPECT_NEAR(button->inputValue, 0.15f, 1e-4f);
    world.Frames(6);
    EXPECT_NEAR(button->inputValue, 0.0f, 1e-6f);
    world.Frames(30);
    EXPECT_EQ(button->inputValue, 0.0f);  // never below 0

    button->OnPointerDown();
    // The value is full after 40 frames (40 / 60 * 1.5 = 1); the other 20 show that it stops at
    // exactly 1.
    world.Frames(60);  // a second: past the two thirds it takes
    EXPECT_EQ(button->inputValue, 1.0f);
}

TEST(UIButtonTest, AClickRunsItsListenersAndACopyStartsWithoutThem) {
    testing_support::HeadlessWorld world;
    auto* button = world.Create("Respawn")->AddComponent<UIButton>();
    button->buttonAction = UIButton::ButtonAction::Respawn;
    int clicks = 0;
    button->AddClickListener([&] { ++clicks; });
    button->OnClick();
    button->OnClick();
    EXPECT_EQ(clicks, 2);

    // The whole object is copied: a configured field such as buttonAction comes along, while the
    // listeners stay with the original, so a copy needs its own added.
    engine::GameObject* copy = world.scene().Instantiate(*button->gameObject());
    auto* copied = copy->GetComponent<UIButton>();
    EXPECT_EQ(copied->buttonAction, UIButton::ButtonAction::Respawn);
    EXPECT_EQ(copied->clickListenerCount(), 0u);
}

}  // namespace
