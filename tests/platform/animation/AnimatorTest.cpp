// The animator: clips sampled over the rest pose, looping and one-shot clocks, layers blended by
// weights that fade, the IK pass after animation with goals that count only in the pass that set
// them, and the frame order (Update, animation and IK, then LateUpdate that may override a bone).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/Animator.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::AnimationClip;
using engine::Animator;
using engine::AvatarIKGoal;
using engine::HumanBodyBones;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

float YawOf(const Transform* t) {
    Vector3 f = t->localRotation() * Vector3::forward();
    return std::atan2(f.x, f.z) * 180 / 3.14159265f;
}

// Records what it saw and sets the right hand's goal when asked.
class GoalSetter : public engine::Component, public engine::AnimatorIKReceiver {
    ENGINE_COMPONENT(GoalSetter)
  public:
    bool setGoal = true;
    Vector3 goal{0.25f, 1.1f, 0.3f};
    int passes = 0;
    float headYawSeen = 0;
    void OnAnimatorIK(int) override {
        ++passes;
        auto* a = GetComponent<Animator>();
        headYawSeen = YawOf(a->GetBoneTransform(HumanBodyBones::Head));
        if (!setGoal) return;
        a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
        a->SetIKPosition(AvatarIKGoal::RightHand, goal);
    }
};
ENGINE_REGISTER_COMPONENT(GoalSetter)

// Turns the head in LateUpdate, after the animation.
class LateTurner : public engine::Component {
    ENGINE_COMPONENT(LateTurner)
  public:
    void LateUpdate() override {
        GetComponent<Animator>()
            ->GetBoneTransform(HumanBodyBones::Head)
            ->SetLocalRotation(Quaternion::Euler(0, 33, 0));
    }
};
ENGINE_REGISTER_COMPONENT(LateTurner)

// Points the head at `at` in every IK pass.
class LookSetter : public engine::Component, public engine::AnimatorIKReceiver {
    ENGINE_COMPONENT(LookSetter)
  public:
    Vector3 at;
    void OnAnimatorIK(int) override {
        auto* a = GetComponent<Animator>();
        a->SetLookAtWeight(1);
        a->SetLookAtPosition(at);
    }
};
ENGINE_REGISTER_COMPONENT(LookSetter)

// A small figure: hips, spine, head, and a right arm hanging from the shoulder.
struct Figure {
    testing_support::HeadlessWorld w{engine::EngineOptions{true, 0.02f, 0.02f, 0.1f}};
    engine::GameObject* root;
    Animator* animator;
    Transform *hips, *spine, *head, *upper, *lower, *hand;
    Figure() {
        root = w.Create("Figure");
        hips = w.Create("Hips", root->transform())->transform();
        hips->SetLocalPosition({0, 1, 0});
        spine = w.Create("Spine", hips)->transform();
        spine->SetLocalPosition({0, 0.2f, 0});
        head = w.Create("Head", spine)->transform();
        head->SetLocalPosition({0, 0.4f, 0});
        upper = w.Create("RightUpperArm", spine)->transform();
        upper->SetLocalPosition({0.2f, 0.3f, 0});
        lower = w.Create("RightLowerArm", upper)->transform();
        lower->SetLocalPosition({0, -0.3f, 0});
        lower->SetLocalRotation(Quaternion::Euler(-10, 0, 0));
        hand = w.Create("RightHand", lower)->transform();
        hand->SetLocalPosition({0, -0.28f, 0});
        animator = root->AddComponent<Animator>();
        animator->SetBone(HumanBodyBones::Hips, hips);
        animator->SetBone(HumanBodyBones::Spine, spine);
        animator->SetBone(HumanBodyBones::Head, head);
        animator->SetBone(HumanBodyBones::RightUpperArm, upper);
        animator->SetBone(HumanBodyBones::RightLowerArm, lower);
        animator->SetBone(HumanBodyBones::RightHand, hand);
    }
};

std::shared_ptr<AnimationClip> HeadTurn(float to, float length = 1, bool loop = true) {
    auto c = std::make_shared<AnimationClip>("Turn", length, loop);
    c->Key(HumanBodyBones::Head, 0, {0, 0, 0});
    c->Key(HumanBodyBones::Head, length, {0, to, 0});
    return c;
}

TEST(AnimationClipTest, SamplesEaseBetweenKeysAndWrapOrHold) {
    struct Case {
        bool loop;
        float time, yaw;
    };
    const Case cases[] = {{true, 0, 0},      {true, 0.5f, 30},  {true, 1.0f, 0},
                          {true, 1.5f, 30},  {true, -0.5f, 30}, {false, 0.5f, 30},
                          {false, 3.0f, 60}, {false, -1, 0},    {true, 0.25f, 60 * 0.15625f}};
    for (const Case& c : cases) {
        auto clip = HeadTurn(60, 1, c.loop);
        std::vector<engine::BoneSample> pose;
        clip->Sample(c.time, pose);
        ASSERT_EQ(pose.size(), static_cast<size_t>(engine::kHumanBoneCount));
        const auto& head = pose[static_cast<int>(HumanBodyBones::Head)];
        ASSERT_TRUE(head.hasRotation);
        EXPECT_FALSE(pose[static_cast<int>(HumanBodyBones::Spine)].hasRotation) << "no keys, no say";
        Vector3 f = head.rotation * Vector3::forward();
        EXPECT_NEAR(std::atan2(f.x, f.z) * 180 / 3.14159265f, c.yaw, 0.05f)
            << "t " << c.time << " loop " << c.loop;
    }
}

TEST(AnimatorTest, LayersBlendOverTheRestPoseByTheirWeights) {
    Figure f;
    Quaternion restUpper = f.upper->localRotation();
    f.animator->AddLayer(HeadTurn(40, 1, false));  // base: head to 40 over a second
    auto turnRight = std::make_shared<AnimationClip>("Right", 1, true);
    turnRight->Key(HumanBodyBones::Head, 0, {0, 90, 0});
    int over = f.animator->AddLayer(turnRight, 0);
    f.animator->Evaluate(2.0f);  // the one-shot base holds its last key
    EXPECT_NEAR(YawOf(f.head), 40, 0.05f);
    EXPECT_EQ(f.upper->localRotation(), restUpper) << "bones no clip keys stay at rest";
    f.animator->SetLayerWeight(over, 0.5f);
    f.animator->Evaluate(0);
    EXPECT_NEAR(YawOf(f.head), 65, 0.1f) << "half way from the base to the layer above";
    // A fade moves the weight at its rate and stops at the target.
    f.animator->FadeLayer(over, 1, 2);
    f.animator->Evaluate(0.1f);
    EXPECT_NEAR(f.animator->GetLayerWeight(over), 0.7f, 1e-5f);
    f.animator->Evaluate(1);
    EXPECT_EQ(f.animator->GetLayerWeight(over), 1);
    EXPECT_NEAR(YawOf(f.head), 90, 0.05f);
    // An additive layer turns on top of what is below it.
    auto nudge = std::make_shared<AnimationClip>("Nudge", 1, true);
    nudge->Key(HumanBodyBones::Head, 0, {0, 20, 0});
    int add = f.animator->AddLayer(nudge, 0.5f);
    f.animator->layers[static_cast<size_t>(add)].additive = true;
    f.animator->Evaluate(0);
    EXPECT_NEAR(YawOf(f.head), 100, 0.1f);
    f.animator->SetLayerWeight(add, 0);
    // Sampling starts from the rest pose every frame: nothing accumulates.
    for (int i = 0; i < 50; ++i) f.animator->Evaluate(0.02f);
    EXPECT_NEAR(YawOf(f.head), 90, 0.05f);
    EXPECT_NEAR(f.hips->localPosition().y, 1, 1e-6f);
}

TEST(AnimatorTest, IKGoalsCountOnlyInThePassThatSetsThem) {
    Figure f;
    auto* setter = f.root->AddComponent<GoalSetter>();
    f.animator->AddLayer(HeadTurn(20));
    Vector3 animatedHand;
    {
        f.animator->enabledIK = false;
        f.animator->Evaluate(0.02f);
        animatedHand = f.hand->position();
        EXPECT_EQ(setter->passes, 0) << "no IK pass while IK is off";
    }
    f.animator->enabledIK = true;
    f.animator->Evaluate(0);
    EXPECT_EQ(setter->passes, 1);
    EXPECT_NEAR(setter->headYawSeen, YawOf(f.head), 1e-4f) << "the pass comes after the animation";
    EXPECT_LT((f.hand->position() - setter->goal).magnitude(), 0.001f);
    // The next pass sets nothing: the hand follows the animation again.
    setter->setGoal = false;
    f.animator->Evaluate(0);
    EXPECT_EQ(f.animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0);
    EXPECT_LT((f.hand->position() - animatedHand).magnitude(), 1e-5f);
    // A disabled receiver is not asked.
    setter->SetEnabled(false);
    f.animator->Evaluate(0);
    EXPECT_EQ(setter->passes, 2);
}

TEST(AnimatorTest, TheEngineAnimatesAfterUpdateAndLateUpdateHasTheLastWord) {
    Figure f;
    f.animator->AddLayer(HeadTurn(60, 1, false));
    f.root->AddComponent<GoalSetter>()->setGoal = false;
    f.w.Frames(10);  // 0.2 s of a one-second turn, eased
    EXPECT_GT(YawOf(f.head), 1);
    EXPECT_LT(YawOf(f.head), 30);
    f.root->AddComponent<LateTurner>();
    f.w.Frame();
    EXPECT_NEAR(YawOf(f.head), 33, 1e-3f) << "a change made after all updates stays until the next frame";
    EXPECT_GT(f.root->GetComponent<GoalSetter>()->passes, 10);
    // Switched off, an animator leaves its bones alone.
    f.animator->SetEnabled(false);
    f.head->SetLocalRotation(Quaternion::identity());
    f.root->GetComponent<LateTurner>()->SetEnabled(false);
    f.w.Frame();
    EXPECT_NEAR(YawOf(f.head), 0, 1e-4f);
}

TEST(AnimatorTest, LookAtTurnsNeckAndHeadTogetherWithinTheLimit) {
    Figure f;
    auto* neck = f.w.Create("Neck", f.spine)->transform();
    neck->SetLocalPosition({0, 0.3f, 0});
    f.head->SetParent(neck, false);
    f.head->SetLocalPosition({0, 0.1f, 0});
    f.animator->SetBone(HumanBodyBones::Neck, neck);
    f.animator->SetBone(HumanBodyBones::Head, f.head);
    auto* look = f.root->AddComponent<LookSetter>();
    Vector3 eye = f.head->position();
    look->at = eye + Vector3(1, 0, 1);
    f.animator->Evaluate(0);
    Vector3 facing = f.head->forward();
    EXPECT_NEAR(std::atan2(facing.x, facing.z) * 180 / 3.14159265f, 45, 1.0f);
    look->at = eye + Vector3(-1, 0, -0.2f);  // far round to the left: stops at the limit
    f.animator->Evaluate(0);
    facing = f.head->forward();
    EXPECT_NEAR(std::atan2(facing.x, facing.z) * 180 / 3.14159265f, -f.animator->lookAtMaxDegrees, 1.5f);
}

}  // namespace
