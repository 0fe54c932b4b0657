// The map's places are where the loaded world has them: every lane of every road the traffic drives
// lies on open road, and each place a trigger or the trailer is put on is clear ground.
#include <gtest/gtest.h>

#include <string>

#include "platform/physics/Physics.h"
#include "platform/store/Preferences.h"
#include "support/HeadlessWorld.h"
#include "world/FreeRideMap.h"
#include "world/FreeRideScene.h"
#include "world/FreeRideTraffic.h"

namespace {

const int kTrafficCars = world::FreeRideTraffic::carsOnLoad;

using engine::Vector3;
using world::FreeRideMap;

struct FreeRideMapTest : ::testing::Test {
    testing_support::HeadlessWorld world;
    FreeRideMap map;

    void SetUp() override {
        engine::Preferences::DeleteAll();
        // Without traffic: these look at the ground and the player's car alone.
        world::FreeRideTraffic::carsOnLoad = 0;
        ASSERT_TRUE(world.LoadScene(world::kFreeRideScene));
        world.Frames(2);
    }
    void TearDown() override {
        world::FreeRideTraffic::carsOnLoad = kTrafficCars;
        engine::Preferences::DeleteAll();
    }

    // The tag of the first fixed thing a ray from high above `at` meets, or "" when it meets
    // nothing. What moves (the trailer, cargo) only stands on the ground: the ray goes on past it.
    static std::string TopAt(Vector3 at) {
        engine::RaycastHit hit;
        Vector3 from{at.x, 40, at.z};
        for (int i = 0; i < 8; ++i) {
            if (!engine::Physics::Raycast(from, Vector3(0, -1, 0), hit, from.y + 40)) return "";
            if (!hit.rigidbody()) break;
            from.y = hit.point.y - 0.01f;
        }
        engine::GameObject* go = hit.gameObject();
        return go ? go->tag : "";
    }
};

TEST_F(FreeRideMapTest, EveryLaneOfEveryRoadLineIsOpenRoad) {
    int checked = 0;
    for (const FreeRideMap::RoadLine& line : FreeRideMap::RoadLines()) {
        const size_t n = line.points.size();
        const size_t pieces = line.closed ? n : n - 1;
        for (size_t i = 0; i < pieces; ++i) {
            const Vector3 a = line.points[i], b = line.points[(i + 1) % n];
            const Vector3 d = (b - a).normalized();
            const Vector3 right(d.z, 0, -d.x);
            const float length = (b - a).magnitude();
            for (float s = 0; s <= length; s += 5)
                for (float side : {-1.0f, 1.0f}) {
                    const Vector3 at = a + d * s + right * (side * line.width / 4);
                    ASSERT_EQ(TopAt(at), "Road") << "at " << at.x << ", " << at.z;
                    ++checked;
                }
        }
    }
    EXPECT_GT(checked, 2000);
}

TEST_F(FreeRideMapTest, ThePlacesOfTriggersAndTheTrailerAreClearGround) {
    struct Place {
        const char* name;
        Vector3 at;
        const char* ground;
    };
    const Place places[] = {
        {"north toll", map.tollGates[0].sensor.centre, "Road"},
        {"east toll", map.tollGates[1].sensor.centre, "Road"},
        {"fuel pumps", map.fuelPumps.centre, "Road"},
        {"fuel forecourt edge by the highway", map.fuelForecourt.centre + Vector3(18, 0, 0), "Road"},
        {"harbour parking", map.harbourParking.centre, "Road"},
        {"trailer parking", map.trailerParking.centre, "Road"},
        {"trailer", map.trailerStart.position, "Road"},
        {"trailer destination", map.trailerDestination.centre, "Road"},
        {"cargo pick-up", map.cargoPickup.centre, "Terrain"},
        {"cargo drop", map.cargoDrop.centre, "Road"},
        {"garage forecourt", map.garageForecourt.centre, "Road"},
    };
    for (const Place& p : places) EXPECT_EQ(TopAt(p.at), p.ground) << p.name;
    // The toll sensors span the highway: both verges of the carriageway are road.
    for (const world::MapTollGate& gate : map.tollGates) {
        const engine::Quaternion turn = engine::Quaternion::Euler(0, gate.sensor.heading, 0);
        for (float side : {-1.0f, 1.0f})
            EXPECT_EQ(
                TopAt(gate.sensor.centre + turn * Vector3(side * (gate.sensor.size.x / 2 - 0.5f), 0, 0)),
                "Road");
        EXPECT_EQ(TopAt(gate.boothLeft), "Wall");
        EXPECT_EQ(TopAt(gate.boothRight), "Wall");
    }
    // The harbour's water lies behind a kerb.
    EXPECT_EQ(TopAt({450, 0, FreeRideMap::kWaterLine}), "Wall");
}

}  // namespace
