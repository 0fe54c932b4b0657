#include "progress/ProgressTracker.h"

#include <gtest/gtest.h>

#include <vector>

#include "progress/Statistics.h"
#include "progress/WaypointCircuit.h"
#include "support/HeadlessWorld.h"

using engine::Vector3;

namespace {

// A 1000 m loop whose first side is a straight along +x: near waypoint 0 the spline is the straight
// line itself (the neighbours of waypoint 0 are evenly spaced on the x axis).
const std::vector<Vector3> kLoop = {{0, 0, 0},     {100, 0, 0},    {200, 0, 0},
                                    {200, 0, 200}, {-100, 0, 200}, {-100, 0, 0}};

struct TrackerWorld {
    testing_support::HeadlessWorld world;
    WaypointCircuit* circuit = nullptr;
    engine::GameObject* racer = nullptr;
    ProgressTracker* tracker = nullptr;
    Vorn::Statistics* stats = nullptr;

    TrackerWorld() {
        engine::GameObject* route = world.Create("Route");
        route->SetActive(false);
        circuit = route->AddComponent<WaypointCircuit>();
        for (size_t k = 0; k < kLoop.size(); ++k) {
            engine::GameObject* wp = world.Create("Waypoint " + std::to_string(k), route->transform());
            wp->transform()->SetPosition(kLoop[k]);
            circuit->waypointList.items.emplace_back(wp->transform());
        }
        route->SetActive(true);
        racer = world.Create("Racer");
        stats = racer->AddComponent<Vorn::Statistics>();
        tracker = racer->AddComponent<ProgressTracker>();
    }
};

}  // namespace

TEST(ProgressTracker, CreatesItsLookAheadPointAndHandsItToTheStatistics) {
    TrackerWorld w;
    ASSERT_TRUE(w.tracker->target);
    EXPECT_EQ(w.tracker->target->gameObject()->name, "pt");
    EXPECT_EQ(w.stats->target.get(), w.tracker->target.get());
    EXPECT_EQ(w.tracker->circuit.get(), w.circuit);

    w.world.Frame();  // Start
    EXPECT_EQ(w.tracker->target->gameObject()->name, "Racer Progress Tracker");

    engine::Ref<engine::GameObject> pt = w.tracker->target->gameObject();
    w.world.scene().Destroy(w.racer);
    w.world.Frame();
    EXPECT_FALSE(pt) << "the look-ahead point goes with its racer";
}

TEST(ProgressTracker, ProgressPointClosesHalfTheGapEachFrame) {
    struct Case {
        const char* name;
        Vector3 racerAt;
        float startDistance;
        std::vector<float> expected;  // progressDistance after each frame
    };
    const Case cases[] = {
        // Standing 3 m ahead of the progress point: 1.5, then 0.75, 0.375 ... closer.
        {"racer ahead", {3, 0, 0}, 0, {1.5f, 2.25f, 2.625f, 2.8125f}},
        // The progress point 24 m ahead of the racer comes back by half the gap until it is within
        // 5 m ahead, where it rests.
        {"racer behind", {10, 0, 0}, 34, {22, 16, 13, 13}},
        // Within 0..5 m ahead it is left alone.
        {"dead zone", {10, 0, 0}, 14, {14, 14}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TrackerWorld w;
        w.racer->transform()->SetPosition(k.racerAt);
        w.tracker->lastPosition = k.racerAt;
        w.tracker->progressDistance = k.startDistance;
        for (float expected : k.expected) {
            w.tracker->Track(1.0f / 60, 3);
            EXPECT_NEAR(w.tracker->progressDistance, expected, 1e-3f);
        }
    }
}

TEST(ProgressTracker, LookAheadPointLeadsAlongTheRouteAndFacesIt) {
    TrackerWorld w;
    w.racer->transform()->SetPosition({30, 0, 0});
    w.tracker->lastPosition = {30, 0, 0};
    w.tracker->progressDistance = 30;
    w.tracker->speed = 20;  // m/s; it decays by the frame's share (Lerp towards 0 by dt)
    w.tracker->Track(0.5f, 3);
    const float speed = 10;  // Lerp(20, 0, 0.5)
    EXPECT_NEAR(w.tracker->speed, speed, 1e-4f);
    // 30 + 20 + 0.1 * 10 = 51 m along the straight.
    Vector3 t = w.tracker->target->position();
    EXPECT_NEAR(t.x, 51, 1e-2f);
    EXPECT_NEAR(t.z, 0, 1e-2f);
    EXPECT_NEAR(w.tracker->target->forward().x, 1, 1e-3f);
    EXPECT_NEAR(w.tracker->progressPoint().position.x, 30, 1e-3f);
}

TEST(ProgressTracker, CompletionRules) {
    struct Case {
        const char* name;
        float distance;
        bool finished, knockedOut;
        float before;  // raceCompletion before the frame
        float expected;
    };
    // The loop is 1000 m long; 3 laps.
    const Case cases[] = {
        {"halfway through the race", 1500, false, false, 0, 50},
        {"second lap begins", 1000, false, false, 0, 33.33f},
        {"finished with a shorter distance", 800, true, false, 0, 100},
        {"finished and out", 800, true, true, 0, 100},
        {"knocked out keeps its value", 2900, false, true, 41.5f, 41.5f},
        {"endless laps run past 100", 3300, false, false, 0, 110},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TrackerWorld w;
        ASSERT_FLOAT_EQ(w.circuit->distances.back(), 1000);
        // Park the racer on its progress point so the distance stays put.
        w.tracker->progressDistance = k.distance;
        Vector3 at = w.circuit->GetRoutePosition(k.distance);
        w.racer->transform()->SetPosition(at);
        w.tracker->lastPosition = at;
        w.stats->finishedRace = k.finished;
        w.stats->knockedOut = k.knockedOut;
        w.tracker->raceCompletion = k.before;
        w.tracker->Track(1.0f / 60, 3);
        EXPECT_FLOAT_EQ(w.tracker->raceCompletion, k.expected);
    }
}

TEST(ProgressTracker, CompletionRoundsHalvesToEvenInDoublePrecision) {
    struct Case {
        float in, out;
    };
    const Case cases[] = {
        {0.125f, 0.12f},
        {0.375f, 0.38f},
        {0.625f, 0.62f},
        {0.875f, 0.88f},
        // 12.345f is a little above 12.345; in double the product is above the half and rounds up
        // (in float it would land exactly on 1234.5 and round down to 12.34).
        {12.345f, 12.35f},
        {-0.125f, -0.12f},
        {99.999f, 100.0f},
        {33.3333f, 33.33f},
    };
    for (const Case& k : cases) EXPECT_FLOAT_EQ(ProgressTracker::RoundCompletion(k.in), k.out) << k.in;
    EXPECT_FLOAT_EQ(ProgressTracker::CompletionFor(1500, 1000, 3), 50);
    EXPECT_EQ(ProgressTracker::CompletionFor(100, 0, 3), 0) << "a route of no length completes nothing";
    EXPECT_EQ(ProgressTracker::CompletionFor(100, 1000, 0), 0) << "nor does a race of no laps";
}
