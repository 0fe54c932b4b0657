// The on-screen steering wheel under a finger: dragging round its centre turns it, the value is
// clamped at full lock, it springs back once let go, and a second finger does not take it over.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "platform/leveltemplate/SteeringWheel.h"
#include "platform/widgets/Widgets.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::InputFeed;
using engine::Vector2;

struct SteeringWheelTest : ::testing::Test {
    testing_support::HeadlessWorld world;
    SteeringWheel* wheel = nullptr;
    const Vector2 centre{300, 300};

    void SetUp() override {
        engine::Input::Reset();
        engine::Screen::SetSize(1280, 720);
        engine::GameObject* canvas = world.Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* go = world.Create("Wheel", canvas->transform());
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->Place({0, 0}, centre, {200, 200});
        rt->pivot = {0.5f, 0.5f};
        go->AddComponent<engine::Image>();
        wheel = go->AddComponent<SteeringWheel>();
        world.Frame();
    }
    void TearDown() override { engine::Input::Reset(); }
    // A point on a circle of 80 px round the centre, `deg` counter-clockwise from the right.
    Vector2 On(float deg) const {
        const float r = deg * engine::Mathf::Deg2Rad;
        return centre + Vector2(std::cos(r), std::sin(r)) * 80;
    }
    // Drags finger `id` from the top of the wheel clockwise by `deg` in 10-degree steps.
    void DragClockwise(int id, float deg) {
        InputFeed::TouchDown(id, On(90));
        world.Frame();
        for (float a = 10; a <= deg + 0.01f; a += 10) {
            InputFeed::TouchMove(id, On(90 - a));
            world.Frame();
        }
    }
};

TEST_F(SteeringWheelTest, DraggingClockwiseSteersRightAndClampsAtFullLock) {
    DragClockwise(1, 100);
    EXPECT_TRUE(wheel->wheelBeingHeld);
    EXPECT_NEAR(wheel->wheelAngle, 100, 0.5f);
    EXPECT_NEAR(wheel->GetClampedValue(), 0.5f, 0.01f);
    // The wheel shows its turn: clockwise on the screen.
    EXPECT_NEAR(wheel->transform()->localEulerAngles().z, 360 - 100, 0.5f);
    // On past full lock (twice round) it stays at 1, and crossing the left side does not jump.
    for (float a = 110; a <= 720; a += 10) {
        InputFeed::TouchMove(1, On(90 - a));
        world.Frame();
    }
    EXPECT_FLOAT_EQ(wheel->wheelAngle, wheel->maximumSteeringAngle);
    EXPECT_FLOAT_EQ(wheel->GetClampedValue(), 1);
}

TEST_F(SteeringWheelTest, LettingGoSpringsBackToTheMiddle) {
    InputFeed::TouchDown(1, On(90));
    world.Frame();
    for (float a = 100; a <= 160; a += 10) {  // counter-clockwise: left
        InputFeed::TouchMove(1, On(a));
        world.Frame();
    }
    EXPECT_NEAR(wheel->GetClampedValue(), -70.0f / 200, 0.01f);
    InputFeed::TouchUp(1);
    world.Frame();
    EXPECT_FALSE(wheel->wheelBeingHeld);
    EXPECT_GT(wheel->wheelAngle, -70) << "on its way back";
    world.Seconds(0.5f);
    EXPECT_EQ(wheel->wheelAngle, 0);
    EXPECT_EQ(wheel->GetClampedValue(), 0);
}

TEST_F(SteeringWheelTest, ASecondFingerDoesNotSteer) {
    DragClockwise(1, 40);
    InputFeed::TouchDown(2, On(200));
    world.Frame();
    InputFeed::TouchMove(2, On(260));
    world.Frame();
    EXPECT_NEAR(wheel->wheelAngle, 40, 0.5f);
}

}  // namespace
