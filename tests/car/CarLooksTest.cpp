// The cars as a player sees them: the drawn wheels stand on the ground where the suspension puts
// them, roll at the rate their colliders turn (not twice it, not standing still) while the hubs
// with the callipers only steer, and each car reads from the side, the chase view and the garage's
// three-quarter view. LEANLINE_RENDER_SHOTS=<folder> keeps the pictures.
#include <gtest/gtest.h>

#include <cmath>

#include "car/CarBuilder.h"
#include "car/Car_Controller.h"
#include "platform/render/VehicleLookFixture.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// The wheel's turn about its axle relative to its hub, in degrees.
float SpinAngle(const Transform& wheel, const Transform& hub) {
    Vector3 up = hub.rotation().Inverse() * wheel.rotation() * Vector3::up();
    return std::atan2(up.z, up.y) * 180 / 3.14159265f;
}

TEST(CarWheels, RollAtTheirCollidersRateOnTheGroundWhileTheHubsOnlySteer) {
    testing_support::HeadlessWorld world;
    ASSERT_TRUE(world.engine().LoadSceneNow(kCarTestTrackScene));
    auto* car = world.scene().FindWithTag("Player")->GetComponent<Car_Controller>();
    ASSERT_NE(car, nullptr);
    ASSERT_EQ(car->wheelTransforms.size(), 4u);
    ASSERT_EQ(car->wheelHubs.size(), 4u);
    car->transform()->SetPositionAndRotation(kSkidPadCentre + Vector3(0, 0.3f, -40), Quaternion::identity());
    world.Frames(60);

    // At rest every wheel touches the pad where its collider does: its centre a tyre's radius
    // above the contact.
    for (size_t i = 0; i < 4; ++i) {
        Transform* w = car->wheelTransforms[i].get();
        ASSERT_NE(w, nullptr);
        engine::WheelHit hit;
        ASSERT_TRUE(car->wheelColliders[i]->GetGroundHit(hit)) << "wheel " << i;
        EXPECT_NEAR((w->position() - hit.point).magnitude(), 0.34f, 0.01f) << "wheel " << i;
        EXPECT_LT((car->wheelHubs[i]->position() - w->position()).magnitude(), 1e-4f) << "hub " << i;
    }

    // A gentle straight run: each drawn wheel turns as its collider reports, and the front wheels
    // (which no engine drives) by just the road they have covered.
    float spun[4] = {}, reported[4] = {}, last[4];
    for (size_t i = 0; i < 4; ++i) last[i] = SpinAngle(*car->wheelTransforms[i], *car->wheelHubs[i]);
    const Vector3 start = car->transform()->position();
    car->throttleInput = 0.35f;
    float hubTwist = 0;
    for (int frame = 0; frame < 180; ++frame) {
        world.Frame();
        for (size_t i = 0; i < 4; ++i) {
            float now = SpinAngle(*car->wheelTransforms[i], *car->wheelHubs[i]);
            spun[i] += std::remainder(now - last[i], 360.0f);
            reported[i] += car->wheelColliders[i]->rpm() * 6 / 60;
            last[i] = now;
            Vector3 hubForward = car->wheelHubs[i]->forward();
            hubTwist = std::max(hubTwist, Vector3::Angle(hubForward, car->transform()->forward()));
        }
    }
    const float travelled = (car->transform()->position() - start).magnitude();
    ASSERT_GT(travelled, 10.0f) << "the car should have moved off";
    const float rolled = travelled / 0.34f * 180 / 3.14159265f;
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(spun[i], reported[i], rolled * 0.04f) << "wheel " << i;
    for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(spun[i], rolled, rolled * 0.05f) << "front wheel " << i;
    EXPECT_LT(hubTwist, 3.0f) << "the hubs do not turn with the wheels";
}

}  // namespace

namespace render_test {

namespace {

using CarLooks = VehicleLookTest;

TEST_F(CarLooks, EachCarFillsTheSideChaseAndGarageViews) {
    for (const CarVariant& v : CarVariants()) {
        SetUp();
        if (IsSkipped()) return;
        ASSERT_NE(PlaceOnFloor("PlayerVehicles/" + v.name, 0.05f), nullptr);
        engine_->RunFrames(30);  // settle on the suspension
        // The car covers a fair part of each picture above the floor line.
        EXPECT_GT(CoveredFrom({7.5f, 1.0f, 0.0f}, {0, 0.7f, 0}), kWidth * kHeight / 12) << v.name << " side";
        EXPECT_GT(CoveredFrom({0, 2.4f, -7.5f}, {0, 0.9f, 0.5f}), kWidth * kHeight / 12)
            << v.name << " chase";
        EXPECT_GT(CoveredFrom({4.6f, 2.2f, 5.4f}, {0, 0.6f, 0}), kWidth * kHeight / 12)
            << v.name << " garage";
        TearDown();
    }
}

}  // namespace

}  // namespace render_test
