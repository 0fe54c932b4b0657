// A drive through the free-ride world along a scripted route, headless, the way a player would go:
// up the avenue from the town, along the ring highway, into the fuel station to stop at the pumps,
// out again and through the east toll gate, round to the harbour and into the lorry park where the
// trailer waits. The car is steered to each point of the route by a simple driver written here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/carphysics/FreeRideCarController.h"
#include "platform/render/Camera.h"
#include "platform/store/Preferences.h"
#include "support/HeadlessWorld.h"
#include "world/CameraManager.h"
#include "world/FreeRideCameras.h"
#include "world/FreeRideScene.h"
#include "world/FreeRideTraffic.h"

namespace {

using engine::Vector3;
using world::MapArea;

const int kTrafficCars = world::FreeRideTraffic::carsOnLoad;

bool Inside(const MapArea& a, Vector3 p) {
    const Vector3 local = engine::Quaternion::Euler(0, a.heading, 0).Inverse() * (p - a.centre);
    return std::fabs(local.x) <= a.size.x / 2 && std::fabs(local.z) <= a.size.z / 2 &&
           p.y - a.centre.y <= a.size.y;
}

struct FreeRideRouteTest : ::testing::Test {
    testing_support::HeadlessWorld world;
    world::FreeRideMap map;
    FreeRideCarController* car = nullptr;
    CameraManager* cameras = nullptr;

    struct Leg {
        const char* name;
        Vector3 to;
        float speed;  // m/s on the way there; 0 to stop there
    };

    void SetUp() override {
        engine::Preferences::DeleteAll();
        world::FreeRideTraffic::carsOnLoad = 0;
        ASSERT_TRUE(world.LoadScene(world::kFreeRideScene));
        car = world.scene().FindWithTag("Player")->GetComponent<FreeRideCarController>();
        cameras = world.scene().FindObjectOfType<CameraManager>();
        ASSERT_NE(car, nullptr);
        world.Frames(30);
    }
    void TearDown() override {
        world::FreeRideTraffic::carsOnLoad = kTrafficCars;
        engine::Preferences::DeleteAll();
    }

    Vector3 At() const { return car->transform()->position(); }
    float Speed() const { return car->speed / 3.6f; }

    // Steers for `leg.to` and holds its speed (braking to stop there when it is 0) until the car is
    // within 5 m of it; `each` runs every frame. False when it takes longer than a minute.
    template <typename Each>
    bool DriveTo(const Leg& leg, Each each) {
        for (int frame = 0; frame < 60 * 60; ++frame) {
            const Vector3 at = At();
            const Vector3 to(leg.to.x - at.x, 0, leg.to.z - at.z);
            const float left = to.magnitude();
            if (left < 5 && (leg.speed > 0 || Speed() < 0.3f)) return true;
            const Vector3 local = car->transform()->InverseTransformDirection(to);
            car->steerInput = engine::Mathf::Clamp(std::atan2(local.x, local.z) * 2.0f, -1.0f, 1.0f);
            const float wanted =
                leg.speed > 0 ? leg.speed : std::min(12.0f, std::sqrt(2 * 3 * std::max(0.0f, left - 3)));
            const float error = wanted - Speed();
            car->throttleInput = error > 0 ? engine::Mathf::Clamp01(0.2f + error * 0.3f) : 0.0f;
            car->brakeInput = error < -1 && Speed() > 0.5f ? engine::Mathf::Clamp01(-error * 0.3f) : 0.0f;
            car->handbrakeInput = leg.speed == 0 && left < 5 ? 1.0f : 0.0f;
            world.Frame();
            each();
        }
        return false;
    }
    bool Showing(int index) const {
        engine::Camera* c = cameras->Cams[static_cast<size_t>(index)].get();
        return c && c->enabled();
    }
};

TEST_F(FreeRideRouteTest, ThroughTheFuelStationTheTollGateAndIntoTheLorryPark) {
    const float r = world::FreeRideMap::kRing;
    const Leg route[] = {
        {"up the avenue", {4, 0, r - 40}, 30},
        {"onto the ring", {30, 0, r - 4}, 12},
        {"along the north side", {r - 40, 0, r - 4}, 30},
        {"round the corner", {r - 4, 0, r - 30}, 12},
        {"down the east side", {r - 4, 0, 340}, 25},
        {"off to the fuel station", {788, 0, 314}, 10},
        {"at the pumps", {778, 0, 300}, 0},
        {"back to the highway", {792, 0, 270}, 8},
        {"on to the toll gate", {r - 4, 0, -360}, 25},
        {"through it", {r - 4, 0, -460}, 25},
        {"to the south corner", {r - 4, 0, -r + 30}, 25},
        {"round it", {r - 30, 0, -r + 4}, 12},
        {"along the south side", {320, 0, -r + 4}, 25},
        {"into the harbour", {275, 0, -830}, 10},
        {"in the lorry park", {270, 0, -872}, 0},
    };
    bool stoppedAtPumps = false, crossedToll = false, trailerView = false, offRoad = false;
    float pumpsTime = 0;
    for (const Leg& leg : route) {
        SCOPED_TRACE(leg.name);
        ASSERT_TRUE(DriveTo(leg,
                            [&] {
                                const Vector3 at = At();
                                crossedToll = crossedToll || Inside(map.tollGates[1].sensor, at);
                                if (Inside(map.fuelPumps, at) && Speed() < 0.3f) pumpsTime += 1.0f / 60.0f;
                                trailerView = trailerView || Showing(world::kTrailerCameraIndex);
                                offRoad = offRoad || std::fabs(at.x) > world::FreeRideMap::kHalfSize ||
                                          std::fabs(at.z) > world::FreeRideMap::kHalfSize;
                            }))
            << "stuck at " << At().x << ", " << At().z;
        if (std::string(leg.name) == "at the pumps") {
            for (int i = 0; i < 120; ++i) {
                world.Frame();
                if (Inside(map.fuelPumps, At()) && Speed() < 0.3f) pumpsTime += 1.0f / 60.0f;
            }
            stoppedAtPumps = pumpsTime > 1.5f;
        }
    }
    EXPECT_TRUE(stoppedAtPumps) << "the car stood at the pumps";
    EXPECT_TRUE(crossedToll) << "it went through the toll sensor";
    EXPECT_TRUE(Inside(map.trailerParking, At()));
    EXPECT_TRUE(trailerView) << "the lorry park showed the trailer view";
    EXPECT_FALSE(offRoad);
    EXPECT_TRUE(car->engineRunning);
    EXPECT_LT(car->fuelTank, car->fuelTankCapacity) << "the drive burnt fuel";
}

}  // namespace
