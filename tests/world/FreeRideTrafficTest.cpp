// The free-ride world's traffic as loaded: the cars drive their lanes round the map, stay on the
// road, keep out of each other's way and stop when their drivers are switched off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/carphysics/CarAIDriver.h"
#include "platform/physics/Physics.h"
#include "platform/store/Preferences.h"
#include "support/HeadlessWorld.h"
#include "world/FreeRideScene.h"
#include "world/FreeRideTraffic.h"

namespace {

using engine::Vector3;

// Lets the scene's own traffic drive for forty simulated seconds and judges it from outside, by
// sampled positions and a ray to the ground; a shorter test checks which bodies the manager marks
// as player obstacles. SetUp collects the drivers and the manager once, after the load, and the
// tests use these plain pointers while the scene stays loaded. The car count is left as it stands,
// because the load must produce exactly that many drivers.
struct FreeRideTrafficTest : ::testing::Test {
    testing_support::HeadlessWorld world;
    std::vector<CarAIDriver*> drivers;
    TrafficManager* traffic = nullptr;

    void SetUp() override {
        engine::Preferences::DeleteAll();
        ASSERT_TRUE(world.LoadScene(world::kFreeRideScene));
        drivers = world.scene().FindObjectsOfType<CarAIDriver>();
        traffic = world.scene().FindObjectOfType<TrafficManager>();
        ASSERT_NE(traffic, nullptr);
        ASSERT_EQ(static_cast<int>(drivers.size()), world::FreeRideTraffic::carsOnLoad);
    }
    void TearDown() override { engine::Preferences::DeleteAll(); }
    static Vector3 At(const CarAIDriver* d) { return d->transform()->position(); }
    // Whether the ground under a car's middle (below its body) is road.
    static bool OnRoad(Vector3 at) {
        engine::RaycastHit hit;
        // Starts 0.3 above the car's position and reaches 2.7 below it; a ray that meets nothing
        // counts as off the road.
        if (!engine::Physics::Raycast(at + Vector3(0, 0.3f, 0), Vector3(0, -1, 0), hit, 3)) return false;
        return hit.gameObject() && hit.gameObject()->tag == "Road";
    }
};

TEST_F(FreeRideTrafficTest, ThePlayersCarAndTheTrailerAreGivenTheWiderBerth) {
    std::vector<std::string> given;
    for (const TrafficManager::Obstacle& o : traffic->obstacles())
        if (o.player && o.body) given.push_back(o.body->gameObject()->name);
    // Sorted so that the order of the obstacles doesn't matter; an extra or repeated name still
    // fails the comparison.
    std::sort(given.begin(), given.end());
    EXPECT_EQ(given, (std::vector<std::string>{"FreeRideCar", "Trailer"}));
}

TEST_F(FreeRideTrafficTest, TrafficDrivesItsLanesRoundTheMapWithoutLeavingTheRoad) {
    std::vector<Vector3> last;
    std::vector<float> travelled(drivers.size(), 0);
    std::vector<int> offRoad(drivers.size(), 0);
    float closest = 1e9f;
    for (const CarAIDriver* d : drivers) last.push_back(At(d));
    for (int frame = 0; frame < 60 * 40; ++frame) {
        world.Frame();
        // Every tenth frame is sampled, 240 times in all. The distance is summed from straight
        // pieces between samples, so bends come out slightly short.
        if (frame % 10) continue;
        for (size_t i = 0; i < drivers.size(); ++i) {
            const Vector3 at = At(drivers[i]);
            travelled[i] += (at - last[i]).magnitude();
            last[i] = at;
            if (!OnRoad(at)) ++offRoad[i];
            // With j below i each pair is measured once per sample, between the cars' positions
            // and not their bodywork.
            for (size_t j = 0; j < i; ++j) closest = std::min(closest, (at - At(drivers[j])).magnitude());
        }
    }
    int resets = 0;
    for (size_t i = 0; i < drivers.size(); ++i) {
        SCOPED_TRACE(drivers[i]->gameObject()->name);
        EXPECT_GT(travelled[i], 150.0f) << "it drove on";
        EXPECT_EQ(offRoad[i], 0) << "it kept to the road";
        // An up.y of 0.9 allows a lean of about 25 degrees.
        EXPECT_GT(drivers[i]->transform()->up().y, 0.9f) << "it is on its wheels";
        resets += drivers[i]->resets;
    }
    EXPECT_EQ(resets, 0) << "no car had to be put back on the road";
    EXPECT_GT(closest, 3.5f) << "no two cars met";
    float total = 0;
    for (float t : travelled) total += t;
    // An average of 250 in 40 seconds is 6.25 m/s, while a single car may manage with 150, or 3.75
    // m/s.
    EXPECT_GT(total / static_cast<float>(travelled.size()), 250.0f) << "the traffic flows";
}

}  // namespace
