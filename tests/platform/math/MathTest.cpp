/*
 * Pins down the conventions of the math library: which way rotations turn, how Euler angles
 * combine and read back, and how the scalar, vector, matrix, random and noise helpers treat their
 * edge cases. Rotations are mostly checked by what they do to a vector, because different angle
 * triples can describe the same turn. Expected values are largely worked by hand, so a failure
 * usually means that a convention has changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/math/Math.h"

using namespace engine;

namespace {
// Compares component by component without wrapping angles, so 359.999 does not match 0. A failure
// is reported at the lines in here, not at the caller's.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

// With x right, y up and z forward, these three quarter turns fix the sign of each axis. A flipped
// sign in Euler would mirror every heading, pitch or lean built from it.
TEST(Handedness, PositiveYawTurnsForwardTowardsRight) {
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    // Positive pitch tips the nose down; positive roll lays the top over to -x (leans left).
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::up(), Vector3::left());
}

TEST(Euler, ComposesRollThenPitchThenYaw) {
    Quaternion q = Quaternion::Euler(30, 40, 50);
    // The rightmost factor acts on the vector first, so this rolls, then pitches, then yaws. Three
    // different angles and a vector with unequal components make a swapped order show up.
    Quaternion manual = Quaternion::AngleAxis(40, Vector3::up()) *
                        Quaternion::AngleAxis(30, Vector3::right()) *
                        Quaternion::AngleAxis(50, Vector3::forward());
    ExpectNear(q * Vector3(1, 2, 3), manual * Vector3(1, 2, 3));
}

TEST(Euler, ReadBackIsInZeroTo360AndRoundTrips) {
    // The pitches stay within 90 degrees of level (300 is the same as -60), so the original triple
    // comes back, only wrapped: -10 reads as 350 and 370 as 10.
    struct Case {
        Vector3 in, expected;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},
        {{80, 200, 100}, {80, 200, 100}},
        {{0, -90, 0}, {0, 270, 0}},
        {{300, 45, 359}, {300, 45, 359}},
    };
    for (auto& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        ExpectNear(e, c.expected, 2e-3f);
    }
}

TEST(Euler, WheelSpunPastNinetyFlipsTheWayTheGameExpects) {
    // A wheel rotated 100 degrees about its own x reads as (80, 180, 180): the same rotation.
    Vector3 e = Quaternion::Euler(100, 0, 0).eulerAngles();
    // Pitch past vertical is folded back to 180 - 100 = 80, with yaw and roll each turned by 180
    // to make up for it. Code that reads a single axis must allow for this jump.
    ExpectNear(e, {80, 180, 180}, 2e-3f);
    ExpectNear(Quaternion::Euler(e) * Vector3(0.3f, 0.5f, 1),
               Quaternion::Euler(100, 0, 0) * Vector3(0.3f, 0.5f, 1));
}

TEST(Euler, YawAndRollAloneReadExactlyWhatTheFullReadBackGives) {
    // Straight up and down (yaw and roll share an axis there), just inside and outside that band,
    // unnormalised rotations, and a spread of ordinary ones.
    std::vector<Quaternion> rotations = {Quaternion::Euler(90, 30, 0),     Quaternion::Euler(-90, 200, 45),
                                         Quaternion::Euler(89.2f, 10, 5),  Quaternion::Euler(88.9f, 10, 5),
                                         Quaternion::Euler(0, 0, 0),       Quaternion{0, 0, 0, 0},
                                         Quaternion{0.3f, -1.2f, 0.4f, 2}, Quaternion::Euler(0, 180, 180)};
    // Steps all three angles at different rates, with pitch running from -700 to about 753, so
    // that many turns and sign combinations are covered.
    for (int i = 0; i < 200; ++i)
        rotations.push_back(Quaternion::Euler(static_cast<float>(i) * 7.3f - 700,
                                              static_cast<float>(i) * 13.1f, static_cast<float>(i) * -29.7f));
    for (const Quaternion& q : rotations) {
        const Vector3 e = q.eulerAngles();
        // The match is exact, with no tolerance, so the single-axis reads must reproduce the full
        // read-back bit for bit in value. NaN never equals itself, so the all-zero quaternion must
        // also give real numbers.
        EXPECT_EQ(q.eulerYaw(), e.y) << q.x << " " << q.y << " " << q.z << " " << q.w;
        EXPECT_EQ(q.eulerRoll(), e.z) << q.x << " " << q.y << " " << q.z << " " << q.w;
    }
}

// A half goes to the even neighbour: 2.5 drops to 2 but 3.5 rises to 4. std::round would give 3
// for the first.
TEST(Mathf, RoundsHalvesToEven) {
    EXPECT_EQ(Mathf::Round(2.5f), 2.0f);
    EXPECT_EQ(Mathf::Round(3.5f), 4.0f);
    EXPECT_EQ(Mathf::Round(24.5f), 24.0f);
    EXPECT_EQ(Mathf::Round(-2.5f), -2.0f);
    EXPECT_EQ(Mathf::Round(0.125 * 100.0), 12.0);  // double precision too
    EXPECT_EQ(Mathf::RoundToInt(2.6f), 3);
}

TEST(Mathf, InterpolationHelpers) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1), 0);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 25), 1);
    // Equal ends would divide by zero, so the result is defined as 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 10, 25), 0);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 1, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.9f, 1, 0.3f), 1);
    // Unlike fmod, which would give -5, the result is brought into the range from 0 up to the
    // length.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-5, 100), 95);
    EXPECT_FLOAT_EQ(Mathf::Repeat(370, 360), 10);
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
    // Takes the short way, 20 degrees through north, and does not wrap the result: 350 + 10 stays
    // 360 instead of becoming 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::Sign(0), 1);
    EXPECT_FLOAT_EQ(Mathf::Sign(-0.1f), -1);
}

TEST(VectorAndQuaternion, HelpersAgainstHandWorkedValues) {
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 0, 1}), 90, 1e-4);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {-1, 0, 0}), 180, 1e-3);
    ExpectNear(Vector3::Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
    // A zero vector has no direction and must come back as zero, not as a division by zero length.
    EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
    Quaternion look = Quaternion::LookRotation({1, 0, 1});
    EXPECT_NEAR(look.eulerAngles().y, 45, 1e-3);
    ExpectNear(
        Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f) * Vector3::forward(),
        Vector3(std::sqrt(0.5f), 0, std::sqrt(0.5f)));
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    // Scale comes first, then rotation, then translation: (0,0,1) becomes (0,0,2), turns to
    // (2,0,0) and moves to (3,2,3).
    ExpectNear(m.MultiplyPoint({0, 0, 1}), {3, 2, 3});
    ExpectNear(m.Inverse().MultiplyPoint({3, 2, 3}), {0, 0, 1});
}

TEST(Random, RangesAndSeeds) {
    Random::InitState(42);
    int a = Random::Range(0, 1000);
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0, 1000), a);
    // The bounds checks alone would pass if 1 were never drawn, so this proves that the minimum is
    // included.
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(1, 4);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 4);  // the maximum is excluded
        sawMin |= v == 1;
        float f = Random::Range(2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        // The float overload may return its maximum, unlike the integer one above.
        ASSERT_LE(f, 3.0f);
    }
    EXPECT_TRUE(sawMin);
    // An empty integer range returns its bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(Noise, SmoothAndBounded) {
    for (float x = 0; x < 10; x += 0.37f) {
        float v = PerlinNoise(x, 3.3f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // A step of 0.001 must move the value by less than 0.01, which rules out jumps at the
        // sampled points.
        EXPECT_LT(std::fabs(PerlinNoise(x + 0.001f, 3.3f) - v), 0.01f);
    }
}
