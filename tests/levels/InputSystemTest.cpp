// The level vehicle's input: the layout "ControlType" picks, the steering wheel, tilt with its
// smoothing, the buttons' handlers, and the keyboard and gamepad on a desktop.
#include <gtest/gtest.h>

#include <cmath>

#include "levels/InputSystem.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "platform/store/Preferences.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::GameObject;
using engine::InputFeed;
using engine::Preferences;

// Input runs at 0.02 s a frame, which the smoothing and steering numbers below depend on. Tests
// set ControlType first and call Build afterwards, because the layout is picked when the input
// starts.
struct InputSystemTest : ::testing::Test {
    testing_support::HeadlessWorld world{engine::EngineOptions{.headless = true, .headlessDelta = 0.02f}};
    InputSystem* input = nullptr;
    VehicleController2017* car = nullptr;
    SteeringWheel* wheel = nullptr;
    GameObject *wheelLayout = nullptr, *arrows = nullptr;

    void SetUp() override {
        Preferences::DeleteAll();
        // Key, tilt and gamepad state belongs to the whole process. It is cleared before and
        // after, so a key still held when a test fails does not drive the vehicle in the next one.
        engine::Input::Reset();
    }
    void TearDown() override {
        engine::Input::Reset();
        Preferences::DeleteAll();
    }
    void Build() {
        car = world.Create("Vehicle")->AddComponent<VehicleController2017>();
        wheelLayout = world.Create("SteeringWheelLayout");
        // A child of the layout object, so hiding the layout hides the wheel with it.
        GameObject* w = world.Create("Wheel", wheelLayout->transform());
        w->AddComponent<engine::RectTransform>();
        wheel = w->AddComponent<SteeringWheel>();
        arrows = world.Create("ArrowKeys");
        input = world.Create("Input")->AddComponent<InputSystem>();
        input->sWheel = wheelLayout;
        input->arrowKeys = arrows;
        input->steeringWheel = wheel;
        world.Frames(2);  // the start waits for the end of its first frame
    }
};

TEST_F(InputSystemTest, AFirstRunShowsTheSteeringWheelAndSteersWithIt) {
    Build();
    EXPECT_TRUE(wheelLayout->activeSelf());
    EXPECT_FALSE(arrows->activeSelf());
    EXPECT_TRUE(input->sWheelControl);
    EXPECT_EQ(input->controller.get(), car);
    EXPECT_EQ(input->controllType, InputType::Mobile);
    wheel->wheelBeingHeld = true;
    // An angle of -100 has to come out as -0.5, half of full left, and reach the car unchanged in
    // the same frame.
    wheel->wheelAngle = -100;
    world.Frame();
    EXPECT_FLOAT_EQ(input->steerInput, -0.5f);
    EXPECT_FLOAT_EQ(car->steerInput, -0.5f);
}

TEST_F(InputSystemTest, ControlTypePicksTheLayout) {
    struct Case {
        int type;
        bool wheelShown, arrowsShown, wheelSteers, tilt;
    };
    // Type 1 shows the arrows, type 3 shows neither layout and uses the tilt, and type 2 shows
    // both without letting the wheel steer. The wheel alone is the first run, tested above.
    const Case cases[] = {
        {1, false, true, false, false}, {3, false, false, false, true}, {2, true, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Preferences::SetInt("ControlType", c.type);
        // Drops the objects of the previous case, so Build starts with a new input component that
        // reads the new type.
        world.engine().NewScene("Levels");
        Build();
        EXPECT_EQ(wheelLayout->activeSelf(), c.wheelShown);
        EXPECT_EQ(arrows->activeSelf(), c.arrowsShown);
        EXPECT_EQ(input->sWheelControl, c.wheelSteers);
        EXPECT_EQ(input->accelInput, c.tilt);
    }
}

TEST_F(InputSystemTest, TiltingATenthOfAGSteersFullyOnceTheSmoothingSettles) {
    Preferences::SetInt("ControlType", 3);
    Build();
    // The sideways part is a tenth of g, and the rest is about what remains of gravity in a device
    // tilted that far.
    InputFeed::SetAcceleration({0.1f, 0, -0.99f});
    world.Frame();
    EXPECT_GT(input->steerInput, 0);
    EXPECT_LT(input->steerInput, 0.2f) << "smoothed, not at once";
    // Three seconds are 150 frames, long enough for the smoothed value to come within 0.01 of its
    // target.
    world.Seconds(3);
    EXPECT_NEAR(input->steerInput, 1, 0.01f);
    EXPECT_EQ(input->GetAxisH, input->steerInput);
    EXPECT_NEAR(car->steerInput, 1, 0.01f);
    // Five times the tilt needed for full steering, now to the left. Without the limit the value
    // would settle near -5.
    InputFeed::SetAcceleration({-0.5f, 0, -0.87f});
    world.Seconds(3);
    EXPECT_FLOAT_EQ(input->steerInput, -1) << "clamped";
}

TEST_F(InputSystemTest, ThrottleWithReverseSelectedBacksAtFullThrottleUntilReleased) {
    Preferences::SetInt("ControlType", 1);
    Build();
    input->Throttle();
    world.Frame();
    EXPECT_EQ(car->throttleInput, 1);
    // The handler is called again after the switch, and the same pedal now gives -1 where it gave
    // 1 before.
    input->ToggleReversing();
    input->Throttle();
    world.Frame();
    EXPECT_EQ(input->motorInput, -1);
    EXPECT_EQ(car->throttleInput, -1);
    // Letting go must bring the throttle back to 0 with reverse still selected.
    input->ThrottleRelease();
    world.Frame();
    EXPECT_EQ(car->throttleInput, 0);
    input->Brake(true);
    world.Frame();
    EXPECT_TRUE(car->handbrakeInput);
    input->Brake(false);
    world.Frame();
    EXPECT_FALSE(car->handbrakeInput);
}

TEST_F(InputSystemTest, HoldingLeftMovesTheSteeringTowardsMinusOneFromWhereItIs) {
    Preferences::SetInt("ControlType", 1);
    Build();
    // The first call gives 0.6 + (-1 - 0.6) x 0.2 = 0.28 and the second 0.024. Each step covers a
    // fifth of what is left, so the movement slows down as it nears -1.
    input->steerInput = 0.6f;
    float last = input->steerInput;
    for (int i = 0; i < 5; ++i) {
        input->Steer(false);
        EXPECT_LT(input->steerInput, last);
        // Each frame a fifth of the way (frame time 0.02 x 10).
        EXPECT_NEAR(input->steerInput, last + (-1 - last) * 0.2f, 1e-5f);
        last = input->steerInput;
        world.Frame();
    }
    // Each call leaves four fifths of the distance, so after 200 of them next to nothing remains,
    // and -1 is approached without being passed.
    for (int i = 0; i < 200; ++i) input->Steer(false);
    EXPECT_NEAR(input->steerInput, -1, 1e-3f);
    // Release does not ease back: the steering is 0 at once.
    input->SteerRelease();
    EXPECT_EQ(input->steerInput, 0);
}

TEST_F(InputSystemTest, ReverseButtonShowsItsFace) {
    Build();
    GameObject* face = world.Create("Reverse");
    face->AddComponent<engine::RectTransform>();
    // Attached after the start, so the handler must look at the image and its sprites when the
    // button is pressed.
    input->reverseImage = face->AddComponent<engine::Image>();
    input->reverseOffSprite = engine::Sprite::White();
    input->reverseOnSprite = engine::Sprite::Circle();
    input->ToggleReversing();
    EXPECT_EQ(input->reverseImage->sprite, input->reverseOnSprite);
    // The second press has to return to the first face, which shows that the handler switches and
    // does not merely set.
    input->ToggleReversing();
    EXPECT_EQ(input->reverseImage->sprite, input->reverseOffSprite);
}

TEST_F(InputSystemTest, KeyboardAndGamepadDriveWhileUsed) {
    Build();
    // No ControlType is stored, so the on-screen wheel is the layout here. The keys must override
    // it while they are held.
    InputFeed::Press(engine::KeyCode::UpArrow);
    InputFeed::Press(engine::KeyCode::A);
    world.Frame();
    EXPECT_EQ(car->throttleInput, 1);
    EXPECT_EQ(car->steerInput, -1);
    InputFeed::Release(engine::KeyCode::UpArrow);
    InputFeed::Release(engine::KeyCode::A);
    // The arrow and A are released in the same frame, so the handbrake is seen alone, without
    // throttle from the frame before.
    InputFeed::Press(engine::KeyCode::Space);
    world.Frame();
    EXPECT_TRUE(car->handbrakeInput);
    EXPECT_EQ(car->throttleInput, 0) << "the on-screen pedal is untouched";
    InputFeed::Release(engine::KeyCode::Space);
    InputFeed::SetGamepadConnected(true);
    // The left trigger drives backwards in proportion: 0.8 becomes a throttle of -0.8. The stick
    // value reaches the steering as it is.
    InputFeed::SetGamepadAxis(engine::GamepadAxis::LeftTrigger, 0.8f);
    InputFeed::SetGamepadAxis(engine::GamepadAxis::LeftX, 0.5f);
    world.Frame();
    EXPECT_NEAR(car->throttleInput, -0.8f, 1e-5f);
    EXPECT_NEAR(car->steerInput, 0.5f, 1e-5f);
    InputFeed::SetGamepadAxis(engine::GamepadAxis::LeftTrigger, 0);
    // A stick at rest seldom reads exactly 0. If 0.05 counted as use, it would keep the steering
    // from the on-screen wheel, which nobody holds here and which therefore gives 0.
    InputFeed::SetGamepadAxis(engine::GamepadAxis::LeftX, 0.05f);  // inside the dead zone
    world.Frame();
    EXPECT_EQ(car->throttleInput, 0);
    EXPECT_EQ(car->steerInput, 0) << "the steering wheel has it again";
}

}  // namespace
