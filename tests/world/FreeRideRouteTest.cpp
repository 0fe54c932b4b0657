// A drive through the free-ride world along a scripted route, headless, the way a player would go,
// in one go with no jumps: up the avenue from the town, along the ring highway, into the fuel
// station to stop at the pumps and buy fuel from its menu, out again and through the east toll
// gate, round to the harbour, into the lorry park and back onto the trailer's hitch to couple it.
// The car is steered to each point of the route by a simple driver written here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "garage/Wallet.h"
#include "platform/carphysics/FreeRideCarController.h"
#include "platform/carphysics/Trailer.h"
#include "platform/render/Camera.h"
#include "platform/store/Preferences.h"
#include "platform/widgets/Widgets.h"
#include "support/HeadlessWorld.h"
#include "world/CameraManager.h"
#include "world/FreeRideCameras.h"
#include "world/FreeRideScene.h"
#include "world/FreeRideTraffic.h"
#include "world/Zarn_FuelStation.h"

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
        engine::Preferences::SetInt(garage::kWalletKey, 1000);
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
    // Backs the car's tow ball onto `hitch`, steering the tail at it; false when it does not couple
    // within 20 seconds.
    bool BackOnto(const Trailer& trailer, Vector3 hitch) {
        for (int frame = 0; frame < 60 * 20 && !trailer.coupled(); ++frame) {
            const Vector3 local = car->transform()->InverseTransformPoint(hitch);
            car->steerInput = engine::Mathf::Clamp(std::atan2(local.x, -local.z) * 2.0f, -1.0f, 1.0f);
            car->throttleInput = 0;
            car->handbrakeInput = 0;
            car->brakeInput = Speed() < 1.5f ? 0.3f : 0.0f;  // the brake backs up from a standstill
            world.Frame();
        }
        return trailer.coupled();
    }
    int Balance() const { return engine::Preferences::GetInt(garage::kWalletKey); }
    bool Showing(int index) const {
        engine::Camera* c = cameras->Cams[static_cast<size_t>(index)].get();
        return c && c->enabled();
    }
};

TEST_F(FreeRideRouteTest, ThroughTheFuelStationTheTollGateAndOntoTheTrailersHitch) {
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
        {"onto the quay", {215, 0, -835}, 10},
        {"down the quay", {215, 0, -925}, 8},
        {"behind the lorry park", {320, 0, -925}, 8},
        {"up its east side", {320, 0, -878}, 6},
    };
    bool stoppedAtPumps = false, crossedToll = false, trailerView = false, offRoad = false;
    float pumpsTime = 0;
    int beforeToll = -1, afterToll = -1;
    for (const Leg& leg : route) {
        SCOPED_TRACE(leg.name);
        ASSERT_TRUE(DriveTo(leg,
                            [&] {
                                const Vector3 at = At();
                                // What the wallet loses between 10 m before the gate and 10 m after it.
                                const world::MapArea& gate = map.tollGates[1].sensor;
                                crossedToll = crossedToll || Inside(gate, at);
                                if (!crossedToll && at.z > gate.centre.z + 10) beforeToll = Balance();
                                if (crossedToll && afterToll < 0 && at.z < gate.centre.z - 10)
                                    afterToll = Balance();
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
            auto* station = world.scene().FindObjectOfType<Zarn_FuelStation>();
            ASSERT_NE(station, nullptr);
            ASSERT_NE(station->fuelmenu.get(), nullptr);
            EXPECT_TRUE(station->fuelmenu->activeSelf()) << "the fuel menu is up at the pumps";
            const float before = car->fuelTank;
            const int money = Balance();
            world.At("FreeRideCanvas/FuelMenu/FuelUc")->GetComponent<engine::Button>()->onClick.Invoke();
            EXPECT_EQ(money - Balance(), 400) << "100 litres for 400";
            EXPECT_NEAR(car->fuelTank, std::min(car->fuelTankCapacity, before + 100), 0.01f);
        }
    }
    EXPECT_EQ(beforeToll - afterToll, 150) << "the toll took 150";

    // The trailer took one of its bays a moment after the start: line up north of it, facing
    // north, and back onto its hitch.
    auto* trailer = world.scene().FindObjectOfType<Trailer>();
    ASSERT_NE(trailer, nullptr);
    const Vector3 hitch = trailer->attachPoint->transform()->position();
    const Leg lineUp[] = {
        {"along the north of the bays", {hitch.x + 9, 0, -878}, 5},
        {"turning north", {hitch.x, 0, -871}, 4},
        {"lined up", {hitch.x, 0, -866}, 0},
    };
    for (const Leg& leg : lineUp) {
        SCOPED_TRACE(leg.name);
        ASSERT_TRUE(DriveTo(leg, [&] { trailerView = trailerView || Showing(world::kTrailerCameraIndex); }));
    }
    EXPECT_FALSE(trailer->coupled());
    ASSERT_TRUE(BackOnto(*trailer, hitch)) << "the tow ball stopped at " << At().x << ", " << At().z;
    EXPECT_TRUE(stoppedAtPumps) << "the car stood at the pumps";
    EXPECT_EQ(trailer->towedBy.get(), car);
    EXPECT_TRUE(crossedToll) << "it went through the toll sensor";
    EXPECT_TRUE(Inside(map.trailerParking, At()));
    EXPECT_TRUE(trailerView) << "the lorry park showed the trailer view";
    EXPECT_FALSE(offRoad);
    EXPECT_TRUE(car->engineRunning);
    EXPECT_LT(car->fuelTank, car->fuelTankCapacity) << "the drive burnt fuel";
}

}  // namespace
