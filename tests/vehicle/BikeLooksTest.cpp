// The bikes and riders as a player sees them: each look drawn from the side, from the chase view
// and from the garage's three-quarter view on a plain floor, with the rider seated, hands on the
// grips and feet on the pegs. LEANLINE_RENDER_SHOTS=<folder> keeps the pictures.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/assets/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/VehicleLookFixture.h"
#include "vehicle/BikeBuilder.h"
#include "vehicle/IKRacer.h"
#include "vehicle/Motorbike_Controller.h"

namespace render_test {

namespace {

class BikeLooks : public VehicleLookTest {
  protected:
    Motorbike_Controller* Place(const std::string& variant) {
        GameObject* bike = PlaceOnFloor("PlayerVehicles/" + variant, 0.02f);
        return bike ? bike->GetComponent<Motorbike_Controller>() : nullptr;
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
        // The bike fills a fair part of the side, chase and garage views.
        EXPECT_GT(CoveredFrom({3.4f, 0.75f, 0.0f}, {0, 0.7f, 0}), kWidth * kHeight / 25) << v.name << " side";
        EXPECT_GT(CoveredFrom({0, 1.9f, -4.6f}, {0, 0.9f, 0.2f}), kWidth * kHeight / 25)
            << v.name << " chase";
        EXPECT_GT(CoveredFrom({2.3f, 1.5f, 2.8f}, {0, 0.6f, 0}), kWidth * kHeight / 25)
            << v.name << " garage";
        TearDown();
    }
}

}  // namespace

}  // namespace render_test
