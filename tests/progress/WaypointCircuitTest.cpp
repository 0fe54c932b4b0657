/*
 * Checks a closed route through waypoints: its table of cumulative distances, the position and
 * direction it gives for a distance, and what it does with too few waypoints. Routes are built in
 * a HeadlessWorld and queried by distance, and the answers are compared with hand-worked values or
 * with a plain linear walk kept here as the reference. A query leaves its four point indices and
 * its fraction in the circuit's own fields, and the first one fills the length, so a case reads
 * those only after querying.
 */
#include "progress/WaypointCircuit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/HeadlessWorld.h"

using engine::Vector3;

namespace {

// A route object whose children are the given waypoints, in the given order.
WaypointCircuit* MakeRoute(testing_support::HeadlessWorld& world, const std::vector<Vector3>& positions) {
    engine::GameObject* route = world.Create("Route");
    route->SetActive(false);  // the route caches its waypoints when it wakes
    auto* circuit = route->AddComponent<WaypointCircuit>();
    for (size_t k = 0; k < positions.size(); ++k) {
        engine::GameObject* wp = world.Create("Waypoint " + std::to_string(k), route->transform());
        wp->transform()->SetPosition(positions[k]);
        circuit->waypointList.items.emplace_back(wp->transform());
    }
    // Must come after the loop: waking caches the list as it stands, so activating earlier would
    // cache a route without its waypoints.
    route->SetActive(true);
    return circuit;
}

// A tolerance of 0 asks for exact equality, since the difference may be no larger than the
// tolerance.
void ExpectVec(Vector3 actual, Vector3 expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Sides of 100 in the xz plane give a loop of 400, so every expected distance is a round number.
const std::vector<Vector3> kSquare = {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}};

}  // namespace

TEST(WaypointCircuit, SquareLoopCachesCumulativeChordLengths) {
    testing_support::HeadlessWorld world;
    WaypointCircuit* c = MakeRoute(world, kSquare);
    EXPECT_EQ(c->numPoints, 4);
    // Four waypoints give five entries: the last, 300 + 100 = 400, closes the loop, and its point
    // repeats waypoint 0.
    EXPECT_EQ(c->distances, (std::vector<float>{0, 100, 200, 300, 400}));
    ASSERT_EQ(c->points.size(), 5u);
    ExpectVec(c->points[4], kSquare[0], 0);
    EXPECT_EQ(c->Length(), 0) << "the length is filled on the first query";
    c->GetRoutePosition(10);
    EXPECT_EQ(c->Length(), 400);
}

TEST(WaypointCircuit, SquareLoopPositionsWorkedByHand) {
    testing_support::HeadlessWorld world;
    WaypointCircuit* c = MakeRoute(world, kSquare);
    struct Case {
        float dist;
        Vector3 expected;
        int p0n, p1n, p2n, p3n;
        float i;
    };
    // 150 m: halfway between waypoints 1 and 2 on the spline, pulled outwards by the corner:
    // x = 0.5 * (200 + 50 - 25 + 0) = 112.5, z = 0.5 * (0 + 50 + 75 - 25) = 50.
    // 350 m: halfway along the closing segment 3 -> 0; the duplicated last entry maps back to 0.
    const Case cases[] = {
        {0, kSquare[0], 2, 3, 0, 1, 1},           {400, kSquare[0], 2, 3, 0, 1, 1},
        {800, kSquare[0], 2, 3, 0, 1, 1},         {100, kSquare[1], 3, 0, 1, 2, 1},
        {150, {112.5f, 0, 50}, 0, 1, 2, 3, 0.5f}, {350, {-12.5f, 0, 50}, 2, 3, 0, 1, 0.5f},
        {-50, {-12.5f, 0, 50}, 2, 3, 0, 1, 0.5f},  // floor-based wrap: -50 is 350
        {550, {112.5f, 0, 50}, 0, 1, 2, 3, 0.5f},
    };
    // A distance that falls on a waypoint counts as the end of the segment before it: 100 gives
    // p1n 0, p2n 1 and i 1, not the start of segment 1 -> 2. By the same rule 0, 400 and 800 are
    // the end of the closing segment 3 -> 0.
    for (const Case& k : cases) {
        SCOPED_TRACE("distance " + std::to_string(k.dist));
        ExpectVec(c->GetRoutePosition(k.dist), k.expected);
        EXPECT_EQ(c->p0n, k.p0n);
        EXPECT_EQ(c->p1n, k.p1n);
        EXPECT_EQ(c->p2n, k.p2n);
        EXPECT_EQ(c->p3n, k.p3n);
        EXPECT_NEAR(c->i, k.i, 1e-6);
    }
}

// The curve must meet p1 at 0 and p2 at 1 whatever the outer points are, or the route would jump
// where one segment hands over to the next.
TEST(WaypointCircuit, CatmullRomPassesThroughItsInnerPoints) {
    const Vector3 p0{-3, 1, 0}, p1{0, 0, 0}, p2{4, 2, 1}, p3{9, -1, 5};
    ExpectVec(WaypointCircuit::CatmullRom(p0, p1, p2, p3, 0), p1, 1e-6f);
    ExpectVec(WaypointCircuit::CatmullRom(p0, p1, p2, p3, 1), p2, 1e-6f);
    // Collinear, evenly spaced points give the straight line between p1 and p2.
    ExpectVec(WaypointCircuit::CatmullRom({-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 0.3f), {0.3f, 0, 0},
              1e-6f);
}

TEST(WaypointCircuit, RoutePointDirectionIsUnitAndAlongTheRoute) {
    testing_support::HeadlessWorld world;
    WaypointCircuit* c = MakeRoute(world, kSquare);
    // The sweep covers three laps of 400, one of them at negative distances. 400 is no multiple of
    // 7.3, so each lap is sampled at different spots.
    for (float d = -400; d <= 800; d += 7.3f) {
        RoutePoint p = c->GetRoutePoint(d);
        EXPECT_NEAR(p.direction.magnitude(), 1.0f, 1e-4f) << "distance " << d;
        // A unit vector could still point backwards; the positive dot product with a short step
        // ahead rules that out.
        Vector3 ahead = c->GetRoutePosition(d + 0.1f);
        EXPECT_GT(Vector3::Dot(ahead - p.position, p.direction), 0) << "distance " << d;
    }
    // On the straight middle of the first side the route runs along +x.
    ExpectVec(c->GetRoutePoint(50).direction, {1, 0, 0.0f}, 0.05f);
}

// The route lookup the description of the route walks through: the first index whose distance
// is at least the wrapped distance, found from the start.
namespace {

// With distances 0, 100, 200, 300, 400 a distance of 150 gives 2 and 100 gives 1. The walk ends at
// the last index at the latest, and it steps over a 0 entry in the middle for any positive
// distance, so it does not need sorted entries.
int LinearSegmentEnd(const std::vector<float>& distances, float dist) {
    int point = 0;
    while (point < static_cast<int>(distances.size()) - 1 && distances[static_cast<size_t>(point)] < dist)
        ++point;
    return point;
}

// Needs a route with cached distances, as it reads the last entry and divides by the point count.
// For 350 on the square, point is 4, p1n is 3 and i is (350 - 300) / (400 - 300) = 0.5.
Vector3 LinearRoutePosition(const WaypointCircuit& c, float dist) {
    const int n = c.numPoints;
    float length = c.distances.back();
    dist = engine::Mathf::Repeat(dist, length);
    int point = LinearSegmentEnd(c.distances, dist);
    // Adding n first keeps the index from going negative, as % keeps the sign in C++: point 0
    // gives 3 on a route of four.
    int p1n = (point - 1 + n) % n;
    int p2n = point;
    float i = engine::Mathf::InverseLerp(c.distances[static_cast<size_t>(p1n)],
                                         c.distances[static_cast<size_t>(p2n)], dist);
    int p0n = (point - 2 + n) % n;
    int p3n = (point + 1) % n;
    // Wrapped only after i is worked out: entry 4 of the square holds 400 but entry 0 holds 0, so
    // wrapping sooner would measure the closing segment against the wrong end.
    p2n %= n;
    return WaypointCircuit::CatmullRom(c.points[static_cast<size_t>(p0n)], c.points[static_cast<size_t>(p1n)],
                                       c.points[static_cast<size_t>(p2n)], c.points[static_cast<size_t>(p3n)],
                                       i);
}

}  // namespace

// Positions are compared exactly, not within a tolerance, so the fast lookup must choose the same
// segment and also do the same arithmetic as the reference.
TEST(WaypointCircuit, BinarySearchMatchesTheLinearWalk) {
    struct RouteCase {
        const char* name;
        int waypoints;
        bool holeInTheMiddle;  // a destroyed waypoint leaves 0 entries inside `distances`
    };
    const RouteCase routes[] = {
        {"two points", 2, false}, {"small", 7, false}, {"large", 500, false}, {"with a hole", 40, true}};
    for (const RouteCase& rc : routes) {
        SCOPED_TRACE(rc.name);
        testing_support::HeadlessWorld world;
        // Seeded anew for each route, so its waypoints and probes are the same on every run and a
        // failing distance can be reproduced.
        engine::Random::InitState(99);
        std::vector<Vector3> positions;
        float angle = 0;
        for (int k = 0; k < rc.waypoints; ++k) {
            angle += 2 * engine::Mathf::PI / static_cast<float>(rc.waypoints);
            float r = 300 + engine::Random::Range(-50.0f, 50.0f);
            positions.push_back(
                {r * std::cos(angle), engine::Random::Range(-5.0f, 5.0f), r * std::sin(angle)});
        }
        WaypointCircuit* c = nullptr;
        if (rc.holeInTheMiddle) {
            c = MakeRoute(world, positions);
            world.scene().DestroyImmediate(c->waypointList.items[10]->gameObject());
            // The route cached itself on waking, before the waypoint was destroyed, so the table
            // has to be built again to show the hole.
            c->CachePositionsAndDistances();
            // One lost waypoint zeroes two entries, 9 and 10. The table then no longer rises all
            // the way, which an ordinary binary search depends on.
            ASSERT_EQ(c->distances[10], 0.0f);
            ASSERT_EQ(c->distances[9], 0.0f);
        } else {
            c = MakeRoute(world, positions);
        }
        const float length = c->distances.back();
        std::vector<float> probes;
        for (float d : c->distances) {
            // The floats just below and above each entry catch a < mistaken for <=. The one below
            // 0 is negative, so it tests the wrap as well.
            probes.insert(probes.end(), {d, std::nextafter(d, -1e9f), std::nextafter(d, 1e9f)});
        }
        for (int k = 0; k < 3000; ++k) probes.push_back(engine::Random::Range(-2 * length, 3 * length));
        for (float d : probes) {
            // FindSegmentEnd is given a distance already wrapped into the lap, while
            // GetRoutePosition below takes the raw one.
            const float wrapped = engine::Mathf::Repeat(d, length);
            ASSERT_EQ(c->FindSegmentEnd(wrapped), LinearSegmentEnd(c->distances, wrapped))
                << "distance " << d;
            Vector3 fast = c->GetRoutePosition(d);
            Vector3 slow = LinearRoutePosition(*c, d);
            ASSERT_EQ(fast.x, slow.x) << "distance " << d;
            ASSERT_EQ(fast.y, slow.y) << "distance " << d;
            ASSERT_EQ(fast.z, slow.z) << "distance " << d;
        }
    }
}

TEST(WaypointCircuit, ChildrenBecomeWaypointsInTextOrder) {
    testing_support::HeadlessWorld world;
    engine::GameObject* route = world.Create("Route");
    auto* c = route->AddComponent<WaypointCircuit>();
    // Created out of order, so keeping the order of creation would not pass.
    for (const char* name : {"Waypoint 2", "Waypoint 10", "Waypoint 1", "Waypoint 3"})
        world.Create(name, route->transform());
    c->AddWaypointsFromChildren();
    std::vector<std::string> names;
    for (auto& t : c->Waypoints()) names.push_back(t->gameObject()->name);
    // Names compare as text, character by character, so "Waypoint 10" comes before "Waypoint 2". A
    // route numbered past 9 without leading zeros is therefore not in numeric order.
    EXPECT_EQ(names, (std::vector<std::string>{"Waypoint 1", "Waypoint 10", "Waypoint 2", "Waypoint 3"}));
    EXPECT_EQ(c->waypointList.circuit.get(), c);
}

TEST(WaypointCircuit, RouteWithTooFewWaypointsReportsOnceAndDoesNotCrash) {
    for (int count : {0, 1}) {
        SCOPED_TRACE(count);
        testing_support::HeadlessWorld world;
        // Starts capturing before the route is built, so the single error allowed covers waking
        // and both queries together.
        engine::LogCapture log;
        std::vector<Vector3> positions(static_cast<size_t>(count), Vector3{5, 0, 5});
        WaypointCircuit* c = MakeRoute(world, positions);
        EXPECT_TRUE(c->distances.empty());
        Vector3 p = c->GetRoutePosition(10);
        c->GetRoutePoint(20);
        // A lone waypoint is itself the answer at any distance tried here; with none, the result
        // is a default Vector3.
        ExpectVec(p, count == 1 ? Vector3{5, 0, 5} : Vector3{});
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    }
}
