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

TEST(ShippedTrack, TheAiSpeedPlanBrakesAtItsRateIntoEveryBendAndItsZonesCoverEverySlowStretch) {
    TrackDescription d = Shipped();
    TrackCurve curve(d, 2.0f);
    TrackPlan plan;
    plan.Build(curve, d.grip);
    const size_t n = plan.aiSpeed.size();
    ASSERT_EQ(n, curve.samples().size());
    const float ds = curve.spacing();
    for (size_t i = 0; i < n; ++i) {
        ASSERT_LE(plan.aiSpeed[i], plan.cornerSpeed[i] + 1e-3f) << "at sample " << i;
        // Never asks for more braking than its rate from one sample to the next.
        const float next = plan.aiSpeed[(i + 1) % n];
        ASSERT_LE(plan.aiSpeed[i] * plan.aiSpeed[i] - next * next, 2 * plan.aiBraking * ds + 1e-2f) << i;
    }
    // The AI may ride faster than the braking plan of the checkpoints assumes.
    float faster = 0;
    for (size_t i = 0; i < n; ++i) faster = std::max(faster, plan.aiSpeed[i] - plan.rideSpeed[i]);
    EXPECT_GT(faster, 5.0f);
    ASSERT_GE(plan.aiZones.size(), 3u);
    auto covered = [&](float distance) {
        // A stretch may run on past the line into the next lap.
        for (const auto& z : plan.aiZones)
            for (float d : {distance, distance + curve.length()})
                if (d > z.start - ds / 2 && d < z.end - ds / 2) return true;
        return false;
    };
    for (size_t i = 0; i < n; ++i) {
        const bool slow = plan.aiSpeed[i] < plan.topSpeed * plan.aiZoneShare;
        EXPECT_EQ(covered(curve.samples()[i].distance), slow) << "at " << curve.samples()[i].distance;
    }
    // A stretch asks for its slowest point; between two stretches the plan asks for no slowing.
    for (size_t k = 0; k < plan.aiZones.size(); ++k) {
        const game::TrackZone& z = plan.aiZones[k];
        EXPECT_LT(plan.AiSpeedBetween(curve, z.start, z.end), plan.topSpeed * plan.aiZoneShare);
        const float nextStart = k + 1 < plan.aiZones.size() ? plan.aiZones[k + 1].start : curve.length();
        if (nextStart - z.end > 4 * ds) {
            EXPECT_GE(plan.AiSpeedBetween(curve, z.end + ds, nextStart - ds),
                      plan.topSpeed * plan.aiZoneShare);
        }
    }
}

TEST(ShippedTrack, HundredGridSlotsSitOnTheRoadApart) {
    TrackDescription d = Shipped();
    TrackCurve curve(d, 2.0f);
    TrackPlan plan;
    plan.Build(curve, d.grip);
    std::vector<game::GridSlot> slots;
    slots.reserve(100);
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
