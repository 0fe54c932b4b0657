// The race route: a closed loop through waypoint nodes, smoothed into a Catmull-Rom spline.
// Distances along it are chord lengths between waypoints; positions follow the spline.
//
// The component sits on the race manager's path container. Position queries overwrite the
// query fields (p0n ... P3), so they are not reentrant: keep to the main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "progress/RoutePoint.h"
#include "race/RaceHooks.h"

class WaypointCircuit;

struct WaypointList {
    engine::Ref<WaypointCircuit> circuit;
    std::vector<engine::Ref<engine::Transform>> items;  // the waypoints in route order

    void Reflect(engine::Reflector& r);
};

class WaypointCircuit : public engine::Component, public RaceRoute {
    ENGINE_COMPONENT(WaypointCircuit)
  public:
    WaypointList waypointList;
    std::vector<float> distances;  // metres from waypoint 0 to waypoint i; N + 1 entries, last = loop length
    int numPoints = 0;             // N, the number of waypoints
    std::vector<engine::Vector3> points;  // waypoint i mod N; N + 1 entries, the last repeats waypoint 0

    // Control points of the last position query.
    int p0n = 0;
    int p1n = 0;
    int p2n = 0;
    int p3n = 0;
    float i = 0;  // interpolation factor of the last query, 0..1
    engine::Vector3 P0;
    engine::Vector3 P1;
    engine::Vector3 P2;
    engine::Vector3 P3;

    // How a debug view draws the route; the race itself never reads these.
    bool showPath = true;
    float pathSmoothness = 100;
    engine::Color pathColor{1, 0.92f, 0.016f, 1};

    // Length of the closed loop in metres; filled from `distances` on the first position query.
    float Length() const { return length_; }
    void SetLength(float length) { length_ = length; }

    const std::vector<engine::Ref<engine::Transform>>& Waypoints() const { return waypointList.items; }
    // The last entry of `distances` (0 before they are cached).
    float RouteLength() const override { return distances.empty() ? 0 : distances.back(); }

    // Position and unit direction of the route `dist` metres from waypoint 0 (any value; wrapped).
    RoutePoint GetRoutePoint(float dist);
    engine::Vector3 GetRoutePosition(float dist);
    // Uniform Catmull-Rom between p1 (i = 0) and p2 (i = 1).
    static engine::Vector3 CatmullRom(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                      engine::Vector3 p3, float i);
    // Rebuilds `points` and `distances` from the waypoints' current positions.
    void CachePositionsAndDistances();
    // Scene set-up: the direct children, sorted by name in text order, become the waypoints.
    void AddWaypointsFromChildren();

    // Index of the first `distances` entry that is at least `dist` (the segment end for `dist`),
    // found by binary search; `distances.size() - 1` when no entry is that large.
    int FindSegmentEnd(float dist) const;

    void Awake() override;
    void Reflect(engine::Reflector& r) override;

  private:
    float length_ = 0;
    // Running maximum of `distances`: sorted even when a missing waypoint left a 0 entry in the
    // middle, and its first entry >= d is exactly the first `distances` entry >= d.
    std::vector<float> searchKeys_;
    bool reportedEmpty_ = false;
};
