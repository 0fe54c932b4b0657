// Two-bone IK and look-at on plain transforms: reachable goals are met within a millimetre from
// any starting bend, bone lengths never change, goals out of reach or on the shoulder stay finite
// and steady, and the weight blends between the pose and the solution.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/LimbIK.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// One bad component is enough to fail, and isfinite refuses NaN as well as both infinities.
bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// An arm: shoulder at the origin, upper arm 0.3 m, forearm 0.28 m, hand at the end.
struct Arm {
    // The world owns the objects behind the three pointers below, so it has to live as long as
    // they do.
    testing_support::HeadlessWorld w;
    Transform *upper, *lower, *end;
    explicit Arm(Vector3 elbowBend = {0, 0, -20}) {
        upper = w.Create("Upper")->transform();
        lower = w.Create("Lower", upper)->transform();
        end = w.Create("Hand", lower)->transform();
        // The offsets are local to the parent, so turning the elbow carries the hand along. With
        // no bend the arm hangs straight down and the hand is at y = -0.58.
        lower->SetLocalPosition({0, -0.3f, 0});
        end->SetLocalPosition({0, -0.28f, 0});
        lower->SetLocalRotation(Quaternion::Euler(elbowBend));
    }
    // Measured between world positions, so a solver that moved a bone instead of only turning it
    // would show up.
    float UpperLength() const { return (lower->position() - upper->position()).magnitude(); }
    float LowerLength() const { return (end->position() - lower->position()).magnitude(); }
};

TEST(LimbIK, ReachesEveryReachableTargetWithinAMillimetre) {
    // The hand can get between 0.3 - 0.28 = 0.02 m and 0.3 + 0.28 = 0.58 m from the shoulder.
    // These targets lie inside that range, from about 0.12 m to 0.55 m away.
    const Vector3 targets[] = {{0.2f, -0.3f, 0.3f},  {0, -0.5f, 0.1f}, {-0.3f, 0.1f, 0.2f},
                               {0.05f, 0.1f, 0.05f}, {0, 0.55f, 0},    {0.4f, 0, 0},
                               {0, -0.2f, -0.1f}};
    // The third bend is a straight arm, which has no bending plane of its own and depends on the
    // hint.
    const Vector3 bends[] = {{0, 0, -20}, {30, 0, 0}, {0, 0, 0}, {-90, 10, 5}};
    for (Vector3 bend : bends)
        for (Vector3 t : targets) {
            Arm arm(bend);
            engine::SolveTwoBoneIK(*arm.upper, *arm.lower, *arm.end, t, Vector3::back());
            EXPECT_LT((arm.end->position() - t).magnitude(), 0.001f)
                << "target " << t.x << "," << t.y << "," << t.z << " bend " << bend.x << "," << bend.z;
            EXPECT_NEAR(arm.UpperLength(), 0.3f, 1e-4f);
            EXPECT_NEAR(arm.LowerLength(), 0.28f, 1e-4f);
        }
}

TEST(LimbIK, UnreachableTargetsStretchTheArmTowardsThemAndStayPut) {
    // Three targets lie beyond 0.58 m, and two lie closer than 0.02 m, one of them exactly on the
    // shoulder, where there is no direction to aim in.
    const Vector3 targets[] = {{0, -2, 0}, {5, 5, 5}, {0, 0, 0}, {0.001f, 0, 0}, {1e6f, 0, 0}};
    for (Vector3 t : targets) {
        Arm arm;
        Vector3 previous;
        // Each solve starts from the pose the last one left, so a solution that drifts or flips
        // from frame to frame is caught.
        for (int frame = 0; frame < 20; ++frame) {
            engine::SolveTwoBoneIK(*arm.upper, *arm.lower, *arm.end, t, Vector3::back());
            Vector3 hand = arm.end->position();
            ASSERT_TRUE(Finite(hand)) << "target " << t.x;
            if (frame > 0) {
                EXPECT_LT((hand - previous).magnitude(), 1e-4f) << "settles at once, target " << t.x;
            }
            previous = hand;
        }
        EXPECT_NEAR(arm.UpperLength(), 0.3f, 1e-4f);
        EXPECT_NEAR(arm.LowerLength(), 0.28f, 1e-4f);
        float reach = (arm.end->position() - arm.upper->position()).magnitude();
        // Only the far targets must stretch the arm; 0.579 allows a millimetre below the full
        // 0.58. The shoulder is at the origin, so the hand's position is also its direction, and a
        // dot product of 0.9999 allows about 0.8 degrees.
        if (t.magnitude() > 0.58f) {
            EXPECT_GT(reach, 0.579f) << "stretched out";
            EXPECT_GT(Vector3::Dot(arm.end->position().normalized(), t.normalized()), 0.9999f)
                << "towards it";
        }
    }
    // A target that is not a number leaves the arm alone.
    Arm arm;
    Vector3 before = arm.end->position();
    engine::SolveTwoBoneIK(*arm.upper, *arm.lower, *arm.end, {NAN, 0, 0}, Vector3::back());
    // NaN never equals anything, so this also fails if the bad target got into the pose.
    EXPECT_EQ(arm.end->position(), before);
}

TEST(LimbIK, AStraightArmBendsTowardsTheHint) {
    for (Vector3 hint : {Vector3::back(), Vector3::forward(), Vector3::right()}) {
        Arm arm({0, 0, 0});
        // The target lies on the straight arm's own line but nearer than its full length, so the
        // elbow has to leave the line and only the hint says to which side. By the triangle of
        // 0.3, 0.28 and 0.4 it ends about 0.21 m out, well over the 0.05 asked for.
        engine::SolveTwoBoneIK(*arm.upper, *arm.lower, *arm.end, {0, -0.4f, 0}, hint);
        Vector3 elbow = arm.lower->position();
        EXPECT_GT(Vector3::Dot(elbow, hint), 0.05f) << "elbow towards " << hint.x << "," << hint.z;
        EXPECT_LT((arm.end->position() - Vector3(0, -0.4f, 0)).magnitude(), 0.001f);
    }
}

TEST(LimbIK, WeightBlendsFromThePoseToTheSolution) {
    Arm arm;
    Vector3 start = arm.end->position();
    Vector3 target(0.3f, -0.2f, 0.2f);
    engine::SolveTwoBoneIK(*arm.upper, *arm.lower, *arm.end, target, Vector3::back(), 0);
    EXPECT_EQ(arm.end->position(), start) << "weight 0 changes nothing";
    // Weight 0 left the arm as it was, so this solve starts from the same pose that the upper
    // bound below is measured from.
    engine::SolveTwoBoneIK(*arm.upper, *arm.lower, *arm.end, target, Vector3::back(), 0.5f);
    float half = (arm.end->position() - target).magnitude();
    EXPECT_GT(half, 0.01f);
    EXPECT_LT(half, (start - target).magnitude());
}

TEST(LookAt, TurnsTheBoneTowardsTheTargetUpToItsLimit) {
    testing_support::HeadlessWorld w;
    Transform* head = w.Create("Head")->transform();
    struct Case {
        Vector3 target;
        float weight, limit, expectedDegrees;
    };
    // The angle is the target's yaw, cut at the limit or scaled by the weight: (1, 0, 1) is at 45
    // degrees and half weight gives 22.5, while (1, 0, 0) is at 90 and stops at 60.
    const Case cases[] = {
        {{1, 0, 1}, 1, 80, 45},                               // in reach: faces it
        {{1, 0, 0}, 1, 60, 60},                               // beyond the limit: stops there
        {{1, 0, 1}, 0.5f, 80, 22.5f}, {{0, 0, 0}, 1, 80, 0},  // on the bone itself: nothing to look at
        {{0, 0, 5}, 1, 80, 0},
    };
    for (const Case& c : cases) {
        // One bone serves all the cases, so the turn left by the case before has to be undone
        // first.
        head->SetRotation(Quaternion::identity());
        engine::LookAtTarget(*head, Vector3::forward(), c.target, c.weight, c.limit);
        Vector3 f = head->forward();
        ASSERT_TRUE(Finite(f));
        EXPECT_NEAR(std::atan2(f.x, f.z) * 180 / 3.14159265f, c.expectedDegrees, 0.1f)
            << c.target.x << " w " << c.weight;
    }
}

}  // namespace
