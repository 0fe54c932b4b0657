// The cars as a player sees them: the drawn wheels stand on the ground where the suspension puts
// them, roll at the rate their colliders turn (not twice it, not standing still) while the hubs
// with the callipers only steer, and each car reads from the side, the chase view and the garage's
// three-quarter view. LEANLINE_RENDER_SHOTS=<folder> keeps the pictures.
#include <gtest/gtest.h>

#include <cmath>

#include "car/CarBuilder.h"
#include "car/Car_Controller.h"
#include "platform/assets/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/RenderFixture.h"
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

class CarLooks : public RenderTest {
  protected:
    static constexpr int kSide = 0, kChase = 1, kGarage = 2;

    void Place(const std::string& variant) {
        GameObject* floor = scene().CreateGameObject("Floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {200, 1, 200};
        floor->AddComponent<MeshFilter>()->sharedMesh = MeshGenerator::Box({200, 1, 200});
        floor->AddComponent<MeshRenderer>()->SetSharedMaterial(
            MakeMaterial("Standard", Color{0.5f, 0.5f, 0.52f, 1}));
        MakeSun(Vector3(-0.4f, -1, 0.6f).normalized());
        RenderSettings::ambientLight = Color{0.45f, 0.47f, 0.5f, 1};
        GameObject* t = Resources::LoadTemplate("PlayerVehicles/" + variant);
        ASSERT_NE(t, nullptr);
        scene().Instantiate(*t, {0, 0.05f, 0}, Quaternion::identity());
    }
    Camera* View(int which) {
        static const Vector3 from[] = {{7.5f, 1.0f, 0.0f}, {0, 2.4f, -7.5f}, {4.6f, 2.2f, 5.4f}};
        static const Vector3 at[] = {{0, 0.7f, 0}, {0, 0.9f, 0.5f}, {0, 0.6f, 0}};
        Camera* cam =
            MakeCamera(from[which], (at[which] - from[which]).normalized(), Color{0.55f, 0.7f, 0.9f, 1});
        cam->fieldOfView = 40;
        return cam;
    }
};

TEST_F(CarLooks, EachCarFillsTheSideChaseAndGarageViews) {
    for (const CarVariant& v : CarVariants()) {
        SetUp();
        if (IsSkipped()) return;
        Place(v.name);
        engine_->RunFrames(30);  // settle on the suspension
        for (int view : {kSide, kChase, kGarage}) {
            Camera* cam = View(view);
            FrameImage img = Draw();
            // The car covers a fair part of the picture above the floor line.
            int drawn = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    Color32 c = img.At(x, y);
                    bool sky = std::abs(c.r - 140) < 6 && std::abs(c.g - 179) < 6 && std::abs(c.b - 230) < 6;
                    if (!sky && y < kHeight * 0.7f) ++drawn;
                }
            EXPECT_GT(drawn, kWidth * kHeight / 12) << v.name << " view " << view;
            cam->gameObject()->SetActive(false);
        }
        TearDown();
    }
}

}  // namespace

}  // namespace render_test
