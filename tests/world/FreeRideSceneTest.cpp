// The free-ride world as loaded by name: the car drives on its roads, scores drifts on them, and
// the walls at the edge hold it in.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/carphysics/FreeRideCarController.h"
#include "platform/store/Preferences.h"
#include "support/HeadlessWorld.h"
#include "world/DriftManager.h"
#include "world/FreeRideScene.h"
#include "world/FreeRideTraffic.h"

namespace {

const int kTrafficCars = world::FreeRideTraffic::carsOnLoad;

struct FreeRideSceneTest : ::testing::Test {
    testing_support::HeadlessWorld world;
    FreeRideCarController* car = nullptr;
    DriftManager* drift = nullptr;

    void SetUp() override {
        engine::Preferences::DeleteAll();
        // Without traffic: these look at the ground and the player's car alone.
        world::FreeRideTraffic::carsOnLoad = 0;
        ASSERT_TRUE(world.LoadScene(world::kFreeRideScene));
        engine::GameObject* player = world.scene().FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        car = player->GetComponent<FreeRideCarController>();
        drift = world.scene().FindObjectOfType<DriftManager>();
        ASSERT_NE(car, nullptr);
        ASSERT_NE(drift, nullptr);
        world.Frames(30);
    }
    void TearDown() override {
        world::FreeRideTraffic::carsOnLoad = kTrafficCars;
        engine::Preferences::DeleteAll();
    }
    engine::Vector3 At() const { return car->transform()->position(); }
};

TEST_F(FreeRideSceneTest, TheCarDrivesUpTheAvenueOnRoadAndScoresAHandbrakeSlide) {
    const engine::Vector3 start = At();
    for (int i = 0; i < 300; ++i) {
        car->throttleInput = 1;
        world.Frame();
    }
    EXPECT_GT(At().z - start.z, 40.0f);
    EXPECT_GT(car->speed, 60.0f);
    EXPECT_TRUE(drift->isOnRoad) << "the avenue is road";
    bool scored = false;
    for (int i = 0; i < 60; ++i) {
        car->throttleInput = 0.6f;
        car->steerInput = 1;
        car->handbrakeInput = i < 40 ? 1.0f : 0.0f;
        world.Frame();
        scored = scored || drift->driftScore > 0;
    }
    EXPECT_TRUE(scored);
}

TEST_F(FreeRideSceneTest, TheWallAtTheEdgeHoldsTheCarIn) {
    // On open ground near the east wall, driving at it.
    car->transform()->SetPositionAndRotation({world::kWorldHalfSize - 60, 0.4f, 400},
                                             engine::Quaternion::Euler(0, 90, 0));
    world.Frames(20);
    float farthest = 0;
    for (int i = 0; i < 600; ++i) {
        car->throttleInput = 1;
        world.Frame();
        farthest = std::max(farthest, At().x);
    }
    EXPECT_GT(farthest, world::kWorldHalfSize - 5) << "reached the wall";
    EXPECT_LT(farthest, world::kWorldHalfSize) << "and did not pass it";
}

}  // namespace
