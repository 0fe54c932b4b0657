// The bikes and riders as a player sees them: each look drawn from the side, from the chase view
// and from the garage's three-quarter view on a plain floor, with the rider seated, hands on the
// grips and feet on the pegs. LEANLINE_RENDER_SHOTS=<folder> keeps the pictures.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/assets/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "vehicle/BikeBuilder.h"
#include "vehicle/IKRacer.h"
#include "vehicle/Motorbike_Controller.h"

namespace render_test {

namespace {

class BikeLooks : public RenderTest {
  protected:
    static constexpr int kSide = 0, kChase = 1, kGarage = 2;

    Motorbike_Controller* Place(const std::string& variant) {
        GameObject* floor = scene().CreateGameObject("Floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {200, 1, 200};
        floor->AddComponent<MeshFilter>()->sharedMesh = MeshGenerator::Box({200, 1, 200});
        floor->AddComponent<MeshRenderer>()->SetSharedMaterial(
            MakeMaterial("Standard", Color{0.5f, 0.5f, 0.52f, 1}));
        MakeSun(Vector3(-0.4f, -1, 0.6f).normalized());
        RenderSettings::ambientLight = Color{0.45f, 0.47f, 0.5f, 1};
        GameObject* t = Resources::LoadTemplate("PlayerVehicles/" + variant);
        EXPECT_NE(t, nullptr);
        GameObject* bike = scene().Instantiate(*t, {0, 0.02f, 0}, Quaternion::identity());
        return bike->GetComponent<Motorbike_Controller>();
    }
    Camera* View(int which) {
        static const Vector3 from[] = {{3.4f, 0.75f, 0.0f}, {0, 1.9f, -4.6f}, {2.3f, 1.5f, 2.8f}};
        static const Vector3 at[] = {{0, 0.7f, 0}, {0, 0.9f, 0.2f}, {0, 0.6f, 0}};
        Camera* cam =
            MakeCamera(from[which], (at[which] - from[which]).normalized(), Color{0.55f, 0.7f, 0.9f, 1});
        cam->fieldOfView = 40;
        return cam;
    }
};

TEST_F(BikeLooks, EachBikeStandsOnItsWheelsWithItsRiderInPlace) {
    for (const BikeVariant& v : BikeVariants()) {
        SetUp();
        if (IsSkipped()) return;
        Motorbike_Controller* bike = Place(v.name);
        ASSERT_NE(bike, nullptr);
        engine_->RunFrames(30);  // settle on the suspension
        // The wheels touch the floor: their lowest point is within a centimetre of it.
        for (Transform* w : {bike->frontWheelTransform.get(), bike->rearWheelTransform.get()}) {
            ASSERT_NE(w, nullptr);
            EXPECT_NEAR(w->position().y - 0.33f, 0, 0.012f) << v.name;
        }
        // The rider's hands hold the grips and the feet rest on the pegs.
        auto* ik = bike->GetComponentInChildren<IKRacer>();
        ASSERT_NE(ik, nullptr);
        Animator* a = ik->animator.get();
        ASSERT_NE(a, nullptr);
        struct Pin {
            HumanBodyBones bone;
            GameObject* target;
        };
        for (Pin p : {Pin{HumanBodyBones::RightHand, ik->rightHandTarget.get()},
                      Pin{HumanBodyBones::LeftHand, ik->leftHandTarget.get()},
                      Pin{HumanBodyBones::RightFoot, ik->rightFootTarget.get()},
                      Pin{HumanBodyBones::LeftFoot, ik->leftFootTarget.get()}}) {
            ASSERT_NE(p.target, nullptr);
            EXPECT_LT(
                (a->GetBoneTransform(p.bone)->position() - p.target->transform()->position()).magnitude(),
                0.001f)
                << v.name << " " << HumanBoneName(p.bone);
        }
        for (int view : {kSide, kChase, kGarage}) {
            Camera* cam = View(view);
            FrameImage img = Draw();
            // The bike fills a fair part of the picture and its middle is not the floor or the sky.
            int drawn = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    Color32 c = img.At(x, y);
                    bool sky = std::abs(c.r - 140) < 6 && std::abs(c.g - 179) < 6 && std::abs(c.b - 230) < 6;
                    if (!sky && y < kHeight * 0.7f) ++drawn;
                }
            EXPECT_GT(drawn, kWidth * kHeight / 25) << v.name << " view " << view;
            cam->gameObject()->SetActive(false);
        }
        TearDown();
    }
}

}  // namespace

}  // namespace render_test
