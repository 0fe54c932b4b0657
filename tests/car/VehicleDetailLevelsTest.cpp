// Every vehicle's levels of detail, bikes with their riders and cars: each coarser level costs a
// good deal less to draw and still covers about the same part of the picture (the shape a player
// sees from further off), and the levels change with the distance in a real render.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "car/CarBuilder.h"
#include "platform/core/Time.h"
#include "platform/render/LODGroup.h"
#include "platform/render/VehicleLookFixture.h"
#include "vehicle/BikeBuilder.h"

namespace render_test {

namespace {

class VehicleDetailLevels : public VehicleLookTest {};

std::vector<std::string> Vehicles() {
    std::vector<std::string> names;
    for (const auto& v : BikeVariants()) names.push_back(v.name);
    for (const auto& v : CarVariants()) names.push_back(v.name);
    return names;
}

TEST_F(VehicleDetailLevels, CoarserLevelsCostLessAndKeepTheShape) {
    for (const std::string& name : Vehicles()) {
        SetUp();
        if (IsSkipped()) return;
        GameObject* vehicle = PlaceOnFloor("PlayerVehicles/" + name, 0.05f);
        ASSERT_NE(vehicle, nullptr);
        auto* lod = vehicle->GetComponent<LODGroup>();
        ASSERT_NE(lod, nullptr) << name;
        ASSERT_EQ(lod->lodCount(), 3) << name;
        engine_->RunFrames(5);
        // The window's frames run on the wall clock: on a busy machine a render takes long enough for
        // the vehicle to roll or lean between two pictures. Stopped, every level is seen in one pose.
        Time::SetTimeScale(0);
        const Vector3 side(4.5f, 0.8f, 0), target(0, 0.7f, 0);
        vehicle->SetActive(false);
        const int empty = CoveredFrom(side, target);
        vehicle->SetActive(true);
        int triangles[3] = {}, covered[3] = {};
        for (int level = 0; level < 3; ++level) {
            lod->ForceLOD(level);
            covered[level] = CoveredFrom(side, target) - empty;
            triangles[level] = service_->stats().pass(RenderPass::Main).triangles;
        }
        EXPECT_LT(triangles[1], triangles[0] * 6 / 10) << name;
        EXPECT_LT(triangles[2], 400 + triangles[0] / 20) << name << " (the floor's triangles included)";
        EXPECT_GT(covered[0], kWidth * kHeight / 30) << name;
        EXPECT_NEAR(covered[1], covered[0], covered[0] * 0.08f)
            << name << ": the coarse look keeps the outline";
        EXPECT_NEAR(covered[2], covered[0], covered[0] * 0.35f) << name << ": the silhouette keeps the size";
        TearDown();
    }
}

// A bike next to the camera draws in full, one 40 m off draws coarse, one a kilometre off not at
// all; the picture's triangles say which.
TEST_F(VehicleDetailLevels, TheLevelFollowsTheDistance) {
    GameObject* bike = PlaceOnFloor("PlayerVehicles/" + BikeVariants().front().name, 0.05f);
    ASSERT_NE(bike, nullptr);
    engine_->RunFrames(3);
    bike->SetActive(false);
    CoveredFrom({0, 1.5f, -5}, {0, 0.7f, 0});
    const int floor = service_->stats().pass(RenderPass::Main).triangles;
    bike->SetActive(true);
    auto seen = [&](float distance) {
        CoveredFrom({0, 1.5f, -distance}, {0, 0.7f, 0});
        return service_->stats().pass(RenderPass::Main).triangles - floor;
    };
    auto* lod = bike->GetComponent<LODGroup>();
    ASSERT_NE(lod, nullptr);
    const int full = seen(5), coarse = seen(40), none = seen(1000);
    lod->ForceLOD(0);
    EXPECT_EQ(full, seen(40)) << "near, the full look";
    lod->ForceLOD(1);
    EXPECT_EQ(coarse, seen(5)) << "at 40 m, the coarse one";
    EXPECT_LT(coarse, full);
    EXPECT_EQ(none, 0) << "a kilometre off, nothing";
}

}  // namespace

}  // namespace render_test
