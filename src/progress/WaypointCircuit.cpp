/*
 * Answers position queries on a closed loop of waypoint nodes. Awake caches node positions and
 * running distances; a query then wraps its distance into one lap, finds the segment holding it
 * and blends the four surrounding waypoints. Nodes moved later leave these tables as they are
 * until CachePositionsAndDistances runs again.
 */
#include "progress/WaypointCircuit.h"

#include <algorithm>

ENGINE_REGISTER_COMPONENT(WaypointCircuit)

using engine::Vector3;

void WaypointList::Reflect(engine::Reflector& r) {
    engine::Field(r, "circuit", circuit);
    engine::Field(r, "items", items);
}

void WaypointCircuit::Awake() {
    if (Waypoints().size() > 1) CachePositionsAndDistances();
    numPoints = static_cast<int>(Waypoints().size());
}

void WaypointCircuit::CachePositionsAndDistances() {
    const auto& items = Waypoints();
    const size_t n = items.size();
    // The extra entry closes the loop: four nodes on a 10 m square give distances 0, 10, 20, 30,
    // 40.
    points.assign(n + 1, Vector3{});
    distances.assign(n + 1, 0.0f);
    searchKeys_.assign(n + 1, 0.0f);
    if (n == 0) return;

    float accumulated = 0;
    for (size_t k = 0; k <= n; ++k) {
        engine::Transform* t1 = items[k % n].get();
        engine::Transform* t2 = items[(k + 1) % n].get();
        if (t1 && t2) {
            Vector3 p1 = t1->position();
            Vector3 p2 = t2->position();
            points[k] = p1;
            distances[k] = accumulated;
            accumulated += Vector3::Distance(p1, p2);
        }
    }
    float runningMax = 0;
    for (size_t k = 0; k <= n; ++k) {
        // Distances 0, 10, 0, 30 become keys 0, 10, 10, 30, the sorted order FindSegmentEnd relies
        // on.
        runningMax = std::max(runningMax, distances[k]);
        searchKeys_[k] = runningMax;
    }
}

int WaypointCircuit::FindSegmentEnd(float dist) const {
    const size_t count = searchKeys_.size();
    if (count == 0) return 0;
    // Binary search for the first key >= dist, written so that each halving is a conditional move
    // rather than a jump: the jumps mispredict half the time on long routes.
    const float* base = searchKeys_.data();
    size_t len = count;
    while (len > 1) {
        const size_t half = len / 2;
        base += (base[half - 1] < dist) ? half : 0;
        len -= half;
    }
    // With keys 0, 10, 20, 30, 40 and dist 25, base moves to index 2, then 3, and stays at key 30,
    // so the result is 3.
    size_t index = static_cast<size_t>(base - searchKeys_.data()) + (*base < dist ? 1 : 0);
    if (index == count) --index;  // a distance past the end stays on the closing segment
    return static_cast<int>(index);
}

Vector3 WaypointCircuit::GetRoutePosition(float dist) {
    const int n = numPoints;
    if (n < 2 || static_cast<int>(distances.size()) != n + 1) {
        // A route needs two waypoints; report the broken set-up once rather than every query.
        if (!reportedEmpty_) {
            engine::Log::Error("WaypointCircuit needs at least 2 waypoints to give route positions.");
            reportedEmpty_ = true;
        }
        return n == 1 && Waypoints()[0] ? Waypoints()[0]->position() : Vector3{};
    }
    if (length_ == 0) length_ = distances.back();
    if (length_ <= 0) return points[0];  // every waypoint in one place

    dist = engine::Mathf::Repeat(dist, length_);
    const int point = FindSegmentEnd(dist);

    p1n = (point - 1 + n) % n;
    p2n = point;
    // p2n may still equal n here: the closing segment needs the lap length in distances[n], not
    // the 0 in distances[0]. On the 10 m square, 45 wraps to 5, giving point 1 and i = 0.5. At
    // exactly 0, p1n is n - 1 and i is 1, which lands on waypoint 0.
    i = engine::Mathf::InverseLerp(distances[p1n], distances[p2n], dist);

    p0n = (point - 2 + n) % n;
    p3n = (point + 1) % n;
    p2n = p2n % n;

    P0 = points[p0n];
    P1 = points[p1n];
    P2 = points[p2n];
    P3 = points[p3n];
    return CatmullRom(P0, P1, P2, P3, i);
}

RoutePoint WaypointCircuit::GetRoutePoint(float dist) {
    Vector3 p1 = GetRoutePosition(dist);
    // The direction is the chord to a point 0.1 m further on, and the query fields are left
    // describing that second point.
    Vector3 p2 = GetRoutePosition(dist + 0.1f);
    return RoutePoint(p1, (p2 - p1).normalized());
}

Vector3 WaypointCircuit::CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float i) {
    // The slope at p1 is (p2 - p0) / 2 and at p2 (p3 - p1) / 2, so neighbouring segments meet
    // without a kink.
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * i + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * (i * i) +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * (i * i * i));
}

void WaypointCircuit::AddWaypointsFromChildren() {
    std::vector<engine::Transform*> children = transform()->children();
    // Text order, as the route tools always sorted: "Waypoint 10" comes before "Waypoint 2".
    std::stable_sort(children.begin(), children.end(), [](engine::Transform* a, engine::Transform* b) {
        return a->gameObject()->name < b->gameObject()->name;
    });
    // Only the list is replaced; points, distances and numPoints keep their values until they are
    // rebuilt.
    waypointList.items.clear();
    for (engine::Transform* c : children) waypointList.items.emplace_back(c);
    waypointList.circuit = this;
}

void WaypointCircuit::Reflect(engine::Reflector& r) {
    engine::Field(r, "waypointList", waypointList);
    engine::Field(r, "showPath", showPath);
    engine::Field(r, "pathSmoothness", pathSmoothness);
    engine::Field(r, "pathColor", pathColor);
}
