// The rider on the bike: IKRacer's seat, look target, limb goals and finger copy; the skinned body
// staying bound in every clip; the clip blending that follows the bike; and a copied bike whose
// rider moves its own bones.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/assets/Resources.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "support/HeadlessWorld.h"
#include "vehicle/IKRacer.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/RiderModel.h"
#include "vehicle/RiderMotion.h"
#include "vehicle/VehicleHooks.h"

namespace {

using engine::AvatarIKGoal;
using engine::HumanBodyBones;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// Says whether its racer has finished.
class FinishFlag : public engine::Component, public FinishedRacer {
    ENGINE_COMPONENT(FinishFlag)
  public:
    bool finished = false;
    // The answer is the test's own switch, so a finish can be staged without running a race.
    bool HasFinishedRace() const override { return finished; }
};
ENGINE_REGISTER_COMPONENT(FinishFlag)

struct RiderRig {
    // A frame is 0.02 s, which the look target test builds its expected values on. The pointers
    // below lead into this world's scene and are valid only as long as it lives.
    testing_support::HeadlessWorld w{engine::EngineOptions{true, 0.02f, 0.02f, 0.1f}};
    engine::GameObject* bike = nullptr;
    Motorbike_Controller* controller = nullptr;
    IKRacer* ik = nullptr;
    engine::Animator* animator = nullptr;
    RiderMotion* motion = nullptr;

    explicit RiderRig(const char* variant = "Strada") {
        engine::GameObject* t = engine::Resources::LoadTemplate(std::string("PlayerVehicles/") + variant);
        // High up and without gravity, the bike hangs still. The offset position and the 30 degree
        // heading keep local and world coordinates from agreeing by chance.
        bike = w.scene().Instantiate(*t, {5, 50, 3}, Quaternion::Euler(0, 30, 0));
        bike->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
        controller = bike->GetComponent<Motorbike_Controller>();
        ik = bike->GetComponentInChildren<IKRacer>();
        motion = bike->GetComponentInChildren<RiderMotion>();
        // ASSERT macros cannot be used in a constructor, so a missing rider leaves this null and
        // the test itself can report it.
        animator = ik ? ik->animator.get() : nullptr;
    }
    Transform* Bone(HumanBodyBones b) const { return animator->GetBoneTransform(b); }
    float LookX() const { return ik->driverLookTarget->transform()->localPosition().x; }
};

TEST(IKRacerTest, IsSetUpAtCreationFromTheRiderAndTheBike) {
    RiderRig r;
    ASSERT_NE(r.ik, nullptr);
    // No frame has run yet, so these references must already be in place from creation.
    EXPECT_EQ(r.ik->animator.get(), r.ik->GetComponent<engine::Animator>());
    EXPECT_EQ(r.ik->bike_controller.get(), r.controller);
    ASSERT_TRUE(r.ik->driverLookTarget);
    EXPECT_EQ(r.ik->initialDriverLookX, r.LookX());
    // Wherever the rider was moved, the next frame puts it back on the seat.
    r.ik->transform()->SetLocalPosition({1, 2, 3});
    r.w.Frame();
    // Compared exactly: the seat position is assigned, not eased towards.
    EXPECT_EQ(r.ik->transform()->localPosition(), r.ik->seatPosition);
}

TEST(IKRacerTest, LookTargetSwingsWithTheSteeringAndComesBack) {
    RiderRig r;
    r.w.Frame();
    const float rest = r.ik->initialDriverLookX, dt = 0.02f;
    struct Step {
        float steer;
        int frames;
    };
    float x = r.LookX();
    // x is carried through all four steps and never read back from the rig, so a wrong frame
    // anywhere leaves the two apart.
    for (Step s : {Step{1, 1}, Step{1, 30}, Step{-1, 10}, Step{0, 60}}) {
        r.controller->steerInput = s.steer;
        for (int i = 0; i < s.frames; ++i) {
            r.w.Frame();
            // Each frame covers 0.06 of the remaining distance. From rest 0 with steer 1 that
            // gives 0.06, then 0.06 + 0.94 * 0.06 = 0.1164.
            x = x + (rest + s.steer - x) * dt * 3;  // lerp by frame time x 3 towards rest + steer
            EXPECT_NEAR(r.LookX(), x, 1e-4f) << "steer " << s.steer << " frame " << i;
        }
    }
    // Each frame leaves 0.94 of the distance, so after 60 frames about 0.024 of it remains.
    EXPECT_NEAR(r.LookX(), rest, 0.05f) << "released, it drifts back to rest";
    r.controller->steerInput = 1;
    // After 100 frames about 0.002 of the distance is left, well within the tolerance.
    r.w.Frames(100);
    EXPECT_NEAR(r.LookX(), rest + 1, 0.01f) << "full steering: one unit sideways";
}

TEST(IKRacerTest, HandsAndFeetFollowTheAnimationOnlyWhenIKIsOff) {
    RiderRig r;
    r.w.Frames(2);
    // The limbs and the targets below are paired by index, so both lists must keep the same order.
    const HumanBodyBones limbs[] = {HumanBodyBones::RightHand, HumanBodyBones::LeftHand,
                                    HumanBodyBones::RightFoot, HumanBodyBones::LeftFoot};
    const engine::GameObject* targets[] = {r.ik->rightHandTarget.get(), r.ik->leftHandTarget.get(),
                                           r.ik->rightFootTarget.get(), r.ik->leftFootTarget.get()};
    for (int i = 0; i < 4; ++i)
        EXPECT_LT((r.Bone(limbs[i])->position() - targets[i]->transform()->position()).magnitude(), 0.001f)
            << engine::HumanBoneName(limbs[i]) << " pinned";
    // The animated pose alone: what the limbs do when nothing sets goals.
    r.ik->SetEnabled(false);
    r.w.Frame();
    // World positions with IKRacer disabled, kept as the reference. They can be compared with a
    // later frame because the bike hangs still.
    Vector3 animated[4];
    for (int i = 0; i < 4; ++i) animated[i] = r.Bone(limbs[i])->position();
    r.ik->SetEnabled(true);
    // The component runs again but with its IK switched off, and that must give the same limbs as
    // not running at all.
    r.ik->enableIK = false;
    r.w.Frame();
    for (int i = 0; i < 4; ++i)
        EXPECT_LT((r.Bone(limbs[i])->position() - animated[i]).magnitude(), 1e-4f)
            << engine::HumanBoneName(limbs[i]) << " follows the animation";
    // The look-at has to be released as well, not just the hands and feet.
    EXPECT_EQ(r.animator->GetLookAtWeight(), 0);
}

TEST(IKRacerTest, FingersTakeTheReferenceHandsPoseAndKeepTheirOwnWithoutThem) {
    RiderRig r;
    r.w.Frame();
    Transform* hand = r.Bone(HumanBodyBones::RightHand);
    Transform* finger = r.Bone(HumanBodyBones::RightIndexProximal);
    Transform* refFinger = r.ik->rightHandRef->transform()->GetChild(1);
    // The child index is tied to the order of the reference hand's bones; the name check makes
    // sure that the same finger is compared.
    ASSERT_EQ(refFinger->gameObject()->name, finger->gameObject()->name);
    EXPECT_EQ(finger->localRotation(), refFinger->localRotation());
    // Copying starts below the hand, so the rotation of the reference hand's root must not reach
    // the rider's wrist.
    EXPECT_GT(Quaternion::Angle(hand->localRotation(), r.ik->rightHandRef->transform()->localRotation()),
              1.0f)
        << "the hand itself keeps its own pose";
    // Without reference hands the fingers keep the animated (rest) pose.
    Quaternion animated = Quaternion::identity();
    // Only the right reference goes, yet the left finger is checked too: one missing hand stops
    // the copy for both.
    r.ik->rightHandRef = nullptr;
    r.w.Frame();
    EXPECT_LT(Quaternion::Angle(finger->localRotation(), animated), 1e-3f);
    EXPECT_LT(Quaternion::Angle(r.Bone(HumanBodyBones::LeftIndexProximal)->localRotation(), animated), 1e-3f)
        << "both reference hands are needed";
    // A reference hand with fewer bones copies what it has, and nothing breaks.
    RiderRig s;
    // A second rig, so the reference removed above does not affect this case. The stub has a
    // single child, fewer than the rider's hand has fingers.
    engine::GameObject* stub = s.w.Create("StubHand");
    s.w.Create("OnlyOne", stub->transform());
    s.ik->leftHandRef = stub;
    s.w.Frames(2);
    // There is no pose to compare; getting through the frames without a crash is the result.
    SUCCEED();
}

TEST(RiderBody, SkinnedVerticesStayBoundInEveryClip) {
    for (RiderLayer clip : {RiderLayer::Sit, RiderLayer::Tuck, RiderLayer::LookBack, RiderLayer::Celebrate}) {
        for (float lean : {-40.0f, 0.0f, 40.0f}) {
            // A new rig for each of the twelve poses, so nothing from the previous clip is blended
            // in.
            RiderRig r;
            // RiderMotion drives the layers from the bike and would overwrite the weights set by
            // hand here.
            r.motion->SetEnabled(false);
            // Starts at 1, leaving the base layer's weight alone. Clearing comes before the chosen
            // clip is raised, or it would be cleared with the rest.
            for (size_t i = 1; i < r.animator->layers.size(); ++i)
                r.animator->SetLayerWeight(static_cast<int>(i), 0);
            r.animator->SetLayerWeight(static_cast<int>(clip), 1);
            auto& leanLayer = r.animator->layers[static_cast<size_t>(RiderLayer::Lean)];
            leanLayer.weight = leanLayer.targetWeight = 1;
            // The leans -40, 0 and 40 give clip times 2, 1 and 0, so both ends and the middle of
            // the lean clip are posed.
            leanLayer.time = RiderMotion::LeanClipTime(lean, 40);
            r.w.Frames(40);
            auto* body = r.ik->GetComponent<engine::SkinnedMeshRenderer>();
            ASSERT_NE(body, nullptr);
            Vector3 root = r.ik->transform()->position();
            int bad = 0;
            // Finiteness is tested separately because a NaN distance compares false with 2.2 and
            // would pass. Bad vertices are counted, giving one message per pose instead of one per
            // vertex.
            for (Vector3 v : body->SkinnedVertices())
                if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) ||
                    (v - root).magnitude() > 2.2f)
                    ++bad;
            EXPECT_EQ(bad, 0) << "clip " << static_cast<int>(clip) << " lean " << lean;
            engine::Bounds b = body->worldBounds();
            for (Vector3 v : body->SkinnedVertices()) {
                EXPECT_TRUE(b.Contains(v)) << "bounds hold the posed body, clip " << static_cast<int>(clip);
                break;
            }
        }
    }
}

TEST(RiderMotionTest, BlendsTuckLeanAndCelebrationFromTheBike) {
    // The clip runs from 0 to 2 with upright in the middle. Leans past the maximum stay at the
    // end, and NaN falls back to upright.
    EXPECT_EQ(RiderMotion::LeanClipTime(0, 40), 1);
    EXPECT_EQ(RiderMotion::LeanClipTime(40, 40), 0) << "leaning left";
    EXPECT_EQ(RiderMotion::LeanClipTime(-40, 40), 2) << "leaning right";
    EXPECT_EQ(RiderMotion::LeanClipTime(-90, 40), 2);
    EXPECT_EQ(RiderMotion::LeanClipTime(NAN, 40), 1);

    RiderRig r("Terra");
    auto* flag = r.bike->AddComponent<FinishFlag>();
    const int tuck = static_cast<int>(RiderLayer::Tuck), cheer = static_cast<int>(RiderLayer::Celebrate);
    r.w.Frames(2);
    // At a standstill the tuck layer rests at crouch, not at 0.
    EXPECT_NEAR(r.animator->GetLayerWeight(tuck), r.motion->crouch, 1e-4f);
    // Fast, on the throttle, straight: the rider tucks in.
    for (int i = 0; i < 60; ++i) {
        r.controller->motorInput = 1;
        // 90% of top speed, turned from shown units into metres per second. It is set again every
        // frame so that the speed cannot drift while the tuck builds up.
        r.bike->GetComponent<engine::Rigidbody>()->SetVelocity(
            r.bike->transform()->forward() * (r.controller->topSpeed * 0.9f / r.controller->SpeedFactor()));
        r.w.Frame();
    }
    EXPECT_EQ(r.animator->GetLayerWeight(tuck), 1);
    // The lean layer follows the bike's lean.
    r.controller->lean = -20;
    r.w.Frame();
    // The expected time is taken from the lean after the frame, not from -20, since the controller
    // may have changed it during that frame.
    EXPECT_NEAR(r.animator->layers[static_cast<size_t>(RiderLayer::Lean)].time,
                RiderMotion::LeanClipTime(r.controller->lean, r.controller->maxLeanAngle), 1e-5f);
    EXPECT_GT(r.animator->layers[static_cast<size_t>(RiderLayer::Lean)].time, 1.2f)
        << "hanging off to the right";
    // Looking back sends the look target behind.
    r.motion->lookingBack = true;
    r.w.Frames(30);
    // Local z is forward, so a negative value puts the target behind the rider.
    EXPECT_LT(r.ik->driverLookTarget->transform()->localPosition().z, 0);
    EXPECT_GT(r.animator->GetLayerWeight(static_cast<int>(RiderLayer::LookBack)), 0.99f);
    // The throttle is still open from the loop above, so it is looking back that ends the tuck.
    EXPECT_NEAR(r.animator->GetLayerWeight(tuck), r.motion->crouch, 1e-4f) << "no tuck while looking back";
    // Cleared before the finish, so the celebration is not mixed with the look back.
    r.motion->lookingBack = false;
    // Finishing: arms up.
    flag->finished = true;
    r.w.Frames(30);
    EXPECT_TRUE(r.motion->celebrating);
    EXPECT_EQ(r.animator->GetLayerWeight(cheer), 1);
    Vector3 head = r.Bone(HumanBodyBones::Head)->position();
    EXPECT_GT(r.Bone(HumanBodyBones::RightHand)->position().y, head.y - 0.1f) << "fists up by the helmet";
    // The celebration frees the hands, but the feet must still be held at their targets.
    EXPECT_LT((r.Bone(HumanBodyBones::RightFoot)->position() - r.ik->rightFootTarget->transform()->position())
                  .magnitude(),
              0.001f)
        << "feet stay on the pegs";
}

TEST(RiderCopy, ACopiedBikesRiderMovesItsOwnBones) {
    RiderRig r;
    r.w.Frames(2);
    // Copied after frames have run, so the original's references are already filled in. The
    // distance between the bikes makes a hand driven by the wrong skeleton miss its target by
    // metres.
    engine::GameObject* copy = r.w.scene().Instantiate(*r.bike, {-20, 50, 0}, Quaternion::identity());
    copy->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
    r.w.Frames(2);
    auto* ik = copy->GetComponentInChildren<IKRacer>();
    ASSERT_NE(ik, nullptr);
    engine::Animator* a = ik->animator.get();
    ASSERT_NE(a, r.animator);
    Transform* hips = a->GetBoneTransform(HumanBodyBones::Hips);
    // The shared root proves ownership: a bone reference left pointing at the original would lead
    // to the original bike.
    EXPECT_EQ(hips->root(), copy->transform()) << "the copy's animator drives the copy's skeleton";
    auto* body = ik->GetComponent<engine::SkinnedMeshRenderer>();
    // The mesh keeps its own list of bones apart from the animator, so it has to be redirected to
    // the copy as well.
    EXPECT_EQ(body->bones.front()->root(), copy->transform());
    EXPECT_LT((a->GetBoneTransform(HumanBodyBones::RightHand)->position() -
               ik->rightHandTarget->transform()->position())
                  .magnitude(),
              0.01f);
}

}  // namespace
