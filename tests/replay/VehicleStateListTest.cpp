// The compact frame lists: what is read back is what was recorded, to within a centimetre and a tenth
// of a degree, in any reading order, at a small fraction of the whole records' size.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Core.h"
#include "replay/ChassisStateList.h"
#include "replay/VehicleStateList.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// A bike riding a wavy loop at 40 m/s with the noise of a bumpy road, a respawn jump halfway, and
// inputs that snap between keys.
VehicleState RiddenFrame(int step) {
    float t = step * 0.02f;
    float jitter = std::sin(step * 12.9898f) * 0.01f;
    Vector3 p(400 * std::cos(t * 0.1f) + (step > 700 ? 1500.0f : 0.0f), 3 + std::sin(t) + jitter,
              400 * std::sin(t * 0.1f));
    Quaternion r = Quaternion::Euler(5 * std::sin(t * 3), t * 5.73f + jitter * 50, 25 * std::sin(t * 0.7f));
    Vector3 v(-40 * std::sin(t * 0.1f), std::cos(t) + jitter * 30, 40 * std::cos(t * 0.1f));
    Vector3 av(jitter * 5, 0.1f + std::sin(t * 0.7f) * 0.3f, jitter);
    float throttle = (step / 90) % 3 == 0 ? 0.0f : 1.0f;
    float steer = std::clamp(std::sin(t * 0.9f) * 1.4f, -1.0f, 1.0f);
    return VehicleState(p, r, v, av, throttle, step % 200 < 20 ? 1.0f : 0.0f, 0, steer);
}

void ExpectClose(const VehicleState& got, const VehicleState& want, int step) {
    EXPECT_LT(Vector3::Distance(got.Position, want.Position), 0.01f) << "step " << step;
    EXPECT_LT(Quaternion::Angle(got.Rotation, want.Rotation), 0.1f) << "step " << step;
    EXPECT_LT(Vector3::Distance(got.Velocity, want.Velocity), 0.004f) << "step " << step;
    EXPECT_LT(Vector3::Distance(got.AngularVelocity, want.AngularVelocity), 0.004f) << "step " << step;
    EXPECT_NEAR(got.Throttle, want.Throttle, 0.001f) << "step " << step;
    EXPECT_NEAR(got.Brake, want.Brake, 0.001f) << "step " << step;
    EXPECT_NEAR(got.Handbrake, want.Handbrake, 0.001f) << "step " << step;
    EXPECT_NEAR(got.Steer, want.Steer, 0.001f) << "step " << step;
}

TEST(VehicleStateList, ReadsBackEveryFrameInAnyOrderWithinACentimetreAndATenthOfADegree) {
    constexpr int kSteps = 1000;  // sealed chunks and a partly filled one
    VehicleStateList list;
    for (int i = 0; i < kSteps; ++i) list.push_back(RiddenFrame(i));
    ASSERT_EQ(list.size(), static_cast<size_t>(kSteps));
    for (int i = 0; i < kSteps; ++i) ExpectClose(list[static_cast<size_t>(i)], RiddenFrame(i), i);
    for (int i = kSteps - 1; i >= 0; i -= 7) ExpectClose(list[static_cast<size_t>(i)], RiddenFrame(i), i);
    ExpectClose(list.back(), RiddenFrame(kSteps - 1), kSteps - 1);

    // A copy reads the same and does not share the original's storage.
    VehicleStateList copy = list;
    list.clear();
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(copy.size(), static_cast<size_t>(kSteps));
    ExpectClose(copy[321], RiddenFrame(321), 321);

    // A whole record is 68 bytes; the list keeps well under a third of that even on this rough ride.
    EXPECT_LT(copy.ByteSize(), static_cast<size_t>(kSteps) * 68 / 3);
}

TEST(VehicleStateList, ExtremeValuesStayUsable) {
    VehicleStateList list;
    const float nan = std::nanf("");
    list.push_back(VehicleState(Vector3(1e9f, -1e9f, 0), Quaternion(0, 0, 0, -1), Vector3(nan, 0, 0),
                                Vector3(), 2, -2, 0, nan));
    list.push_back(VehicleState(Vector3(5, 6, 7), Quaternion(0, 0, 0, 0), Vector3(), Vector3(), 0, 0, 0, 0));
    // Swings from one end of the range to the other, enough of them to fill and seal a chunk.
    for (int i = 0; i < 100; ++i) {
        float s = i % 2 ? 1e9f : -1e9f;
        list.push_back(
            VehicleState(Vector3(s, -s, s), Quaternion::identity(), Vector3(s, s, s), Vector3(), 0, 0, 0, 0));
    }
    VehicleState far = list[0];
    EXPECT_GT(far.Position.x, 2.0e6f) << "saturates instead of wrapping round";
    EXPECT_LT(far.Position.y, -2.0e6f);
    EXPECT_EQ(far.Velocity.x, 0) << "not a number is stored as 0";
    EXPECT_EQ(far.Steer, 0);
    EXPECT_LT(Quaternion::Angle(far.Rotation, Quaternion::identity()), 0.01f) << "q and -q are one turn";
    EXPECT_EQ(list[1].Rotation, Quaternion::identity()) << "a degenerate rotation reads as none";
    EXPECT_LT(Vector3::Distance(list[1].Position, Vector3(5, 6, 7)), 0.001f);
    for (size_t i = 0; i < 100; ++i) {
        const VehicleState f = list[i + 2];
        bool positive = i % 2 == 1;
        EXPECT_GT(std::fabs(f.Position.x), 2.0e6f) << i;
        EXPECT_EQ(f.Position.x > 0, positive) << i;
        EXPECT_EQ(f.Position.y > 0, !positive) << i;
    }
}

TEST(ChassisStateList, LeanReadsBackWithinATenthOfADegree) {
    ChassisStateList list;
    auto lean = [](int i) { return Quaternion::Euler(0, 0, 45 * std::sin(i * 0.05f)); };
    for (int i = 0; i < 300; ++i) list.push_back(MotorbikeChassisState{lean(i)});
    ASSERT_EQ(list.size(), 300u);
    for (int i = 0; i < 300; ++i)
        EXPECT_LT(Quaternion::Angle(list[static_cast<size_t>(i)].chassisRot, lean(i)), 0.1f) << i;
}

}  // namespace
