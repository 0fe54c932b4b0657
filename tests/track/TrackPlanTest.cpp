#include <gtest/gtest.h>

#include <cmath>

#include "track/TrackCurve.h"
#include "track/TrackDescription.h"
#include "track/TrackPlan.h"

namespace {

using game::TrackCurve;
using game::TrackDescription;
using game::TrackPlan;

TrackDescription Shipped() {
    TrackDescription d;
    std::string error;
    EXPECT_TRUE(game::LoadTrackDescription("CoastCircuit", d, error)) << error;
    return d;
}

TEST(TrackDescription, BadFilesSayWhatIsWrong) {
    struct Case {
        const char* json;
        const char* mentions;
    } cases[] = {
        {"{", "JSON"},
        {R"({"name": "x"})", "points"},
        {R"({"points": [[0,0],[1,0],[1,1]]})", "at least 4"},
        {R"({"points": [[0,0],[1,0],[1,1],["a",2]]})", "points[3] x must be a number"},
        {R"({"points": [[0,0],[1,0],[1,1],[0,1,0,-3]]})", "points[3] width"},
        {R"({"roadWidth": 1, "points": [[0,0],[1,0],[1,1],[0,1]]})", "roadWidth"},
    };
    for (const auto& c : cases) {
        TrackDescription d;
        std::string error;
        EXPECT_FALSE(game::ParseTrackDescription(c.json, d, error)) << c.json;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.json << " -> " << error;
    }
    std::string error;
    TrackDescription d;
    EXPECT_FALSE(game::LoadTrackDescription("NoSuchTrack", d, error));
    EXPECT_NE(error.find("NoSuchTrack.json"), std::string::npos) << error;
}

TEST(TrackCurve, CircleHasItsRadiusAndLength) {
    // A circle of radius 100 m through 16 points, ridden clockwise seen from above (right turns).
    TrackDescription d;
    for (int i = 0; i < 16; ++i) {
        float a = 2 * 3.14159265f * i / 16;
        d.points.push_back({100 * std::sin(a), 100 * std::cos(a), 0, 0});
    }
    TrackCurve c(d, 2.0f);
    EXPECT_NEAR(c.length(), 2 * 3.14159265f * 100, 3.0f);
    // A spline through 16 points bends a little more near them than between: within 10 %, and the
    // mean is the circle's.
    float sum = 0;
    for (const auto& s : c.samples()) {
        sum += s.curvature;
        ASSERT_NEAR(s.curvature, 1.0f / 100, 0.001f) << s.distance;
        ASSERT_NEAR(s.position.magnitude(), 100, 0.5f);
        // Riding clockwise, the right side points at the centre.
        ASSERT_LT(engine::Vector3::Dot(s.right, s.position), 0);
    }
    EXPECT_NEAR(sum / c.samples().size(), 1.0f / 100, 0.0001f);
}

TEST(ShippedTrack, IsARaceTrackABikeCanRide) {
    TrackDescription d = Shipped();
    TrackCurve curve(d, 2.0f);
    EXPECT_GT(curve.length(), 2000);
    EXPECT_LT(curve.length(), 4000);
    EXPECT_GT(curve.TightestRadius(), 12) << "a hairpin tighter than this is a wall, not a corner";

    // The road never comes near itself: barriers on both sides fit between any two stretches.
    const auto& s = curve.samples();
    float clearance = d.roadWidth + 2 * d.runOff;
    for (size_t i = 0; i < s.size(); i += 3)
        for (size_t j = i + 1; j < s.size(); j += 3) {
            float along = std::min(std::abs(s[i].distance - s[j].distance),
                                   curve.length() - std::abs(s[i].distance - s[j].distance));
            if (along < 150) continue;
            ASSERT_GT(engine::Vector3::Distance(s[i].position, s[j].position), clearance)
                << "at " << s[i].distance << " and " << s[j].distance;
        }
}

TEST(ShippedTrack, BrakeZonesLeadIntoSlowCornersAndNitroSitsOnStraights) {
    TrackDescription d = Shipped();
    TrackCurve curve(d, 2.0f);
    TrackPlan plan;
    plan.Build(curve, d.grip);
    EXPECT_GE(plan.brakeZones.size(), 4u);
    EXPECT_GE(plan.nitroZones.size(), 2u);
    for (const auto& z : plan.brakeZones) {
        EXPECT_LT(z.speed, plan.topSpeed * 0.8f);
        EXPECT_GT(z.end, z.start);
        // Entering the zone at full ride speed, braking at the plan's rate reaches the corner speed.
        float entry = plan.rideSpeed[static_cast<int>(z.start / curve.spacing()) % plan.rideSpeed.size()];
        EXPECT_GT(entry, z.speed);
    }
    for (const auto& z : plan.nitroZones) {
        for (float x = z.start; x < z.end + 150; x += 10)
            ASSERT_LT(std::abs(curve.At(x).curvature), 1.0f / 300)
                << "nitro at " << z.start << " runs into a bend";
    }
    EXPECT_EQ(plan.checkpoints.size(), 8u);
    EXPECT_GE(plan.cameraPoints.size(), 6u);
}

TEST(ShippedTrack, HundredGridSlotsSitOnTheRoadApart) {
    TrackDescription d = Shipped();
    TrackCurve curve(d, 2.0f);
    TrackPlan plan;
    plan.Build(curve, d.grip);
    std::vector<game::GridSlot> slots;
    for (int i = 0; i < 100; ++i) slots.push_back(plan.Slot(curve, i));
    for (size_t i = 0; i < slots.size(); ++i) {
        for (size_t j = i + 1; j < slots.size(); ++j)
            ASSERT_GT(engine::Vector3::Distance(slots[i].position, slots[j].position), 4.0f) << i << " " << j;
        // Nearest centre-line sample: the slot lies well inside the road.
        float best = 1e9f;
        for (const auto& s : curve.samples())
            best = std::min(best, engine::Vector3::Distance(s.position, slots[i].position));
        ASSERT_LT(best, d.roadWidth * 0.35f) << i;
    }
    // Pole is ahead of second place, and both are behind the line.
    EXPECT_LT(slots[0].position.x, 0);
    EXPECT_GT(slots[0].position.x, slots[1].position.x);
}

}  // namespace
