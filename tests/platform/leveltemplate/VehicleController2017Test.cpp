// The level vehicle on a flat test ground: the move call drives it forward and back, steers it,
// and the three upgradeable figures change what a driver measures.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/leveltemplate/VehicleController2017.h"
#include "platform/leveltemplate/VehicleRig.h"
#include "platform/physics/BoxCollider.h"
#include "support/HeadlessWorld.h"

namespace {

struct LevelVehicleTest : ::testing::Test {
    std::unique_ptr<testing_support::HeadlessWorld> world;
    VehicleController2017* car = nullptr;

    void Build() {
        world = std::make_unique<testing_support::HeadlessWorld>();
        engine::GameObject* ground = world->Create("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->size = {2000, 1, 2000};
        engine::GameObject* root = world->Create("Car");
        root->transform()->SetPosition({0, 0.35f, -500});
        car = leveltemplate::BuildVehicleRig(world->scene(), *root);
        world->Frames(30);  // settle on the springs
    }
    engine::Vector3 At() const { return car->transform()->position(); }
    // Frames of one input held.
    void Hold(int frames, float throttle, float steer = 0, bool handbrake = false) {
        for (int i = 0; i < frames; ++i) {
            car->Move(throttle, steer, handbrake);
            world->Frame();
        }
    }
    // Top speed reached in `frames` at full throttle, km/h.
    float TopSpeed(int frames) {
        float top = 0;
        for (int i = 0; i < frames; ++i) {
            Hold(1, 1);
            top = std::max(top, car->speed);
        }
        return top;
    }
    // Metres from full speed `kmh` to standing.
    float StoppingDistance(float kmh) {
        while (car->speed < kmh) Hold(1, 1);
        const float from = At().z;
        for (int i = 0; i < 1200 && car->speed > 0.5f; ++i) Hold(1, -1);
        return At().z - from;
    }
};

TEST_F(LevelVehicleTest, MoveDrivesForwardThenReversesFromAStop) {
    Build();
    const float z0 = At().z;
    Hold(180, 1);
    EXPECT_GT(At().z - z0, 10) << "forward";
    EXPECT_GT(car->speed, 20);
    // Full negative throttle brakes, then backs up once the car stands.
    Hold(400, -1);
    EXPECT_TRUE(car->state().reversing);
    EXPECT_LT(car->speed, -3);
    const float z1 = At().z;
    Hold(60, -1);
    EXPECT_LT(At().z, z1 - 1) << "backing";
}

TEST_F(LevelVehicleTest, SteeringTurnsAndHandbrakeStops) {
    Build();
    Hold(120, 1);
    const float yaw0 = car->transform()->eulerAngles().y;
    Hold(60, 0.5f, 1);
    float turned = car->transform()->eulerAngles().y - yaw0;
    if (turned < 0) turned += 360;
    EXPECT_GT(turned, 15) << "a right turn";
    EXPECT_LT(turned, 180);
    Hold(240, 0, 0, true);
    EXPECT_LT(std::fabs(car->speed), 1.5f);
}

TEST_F(LevelVehicleTest, UpgradedFiguresChangeTopSpeedPullAndBraking) {
    Build();
    car->maxSpeed = 60;
    const float slowTop = TopSpeed(900);
    Build();
    car->maxSpeed = 110;
    const float fastTop = TopSpeed(900);
    EXPECT_NEAR(slowTop, 60, 4);
    EXPECT_GT(fastTop, 95);

    // More torque: further in the same three seconds.
    Build();
    car->enginePower = 200;
    Hold(150, 1);
    const float weak = At().z;
    Build();
    car->enginePower = 500;
    Hold(150, 1);
    EXPECT_GT(At().z - weak, 3);

    // Stronger brakes: a shorter stop from 60 km/h.
    Build();
    car->brakePower = 700;
    const float soft = StoppingDistance(60);
    Build();
    car->brakePower = 3500;
    const float hard = StoppingDistance(60);
    EXPECT_LT(hard, soft * 0.8f) << soft << " m against " << hard << " m";
}

TEST_F(LevelVehicleTest, TheLevelsBrakeHoldsAStandingCarWithoutReversing) {
    Build();
    car->canControl = false;
    car->brakeInput = 1;
    Hold(200, 1);
    EXPECT_LT(std::fabs(At().z + 500), 0.3f);
    EXPECT_FALSE(car->state().reversing);
}

}  // namespace
