// What a track needs besides its road, worked out from the centre line: the speed a bike can carry
// at each point, brake zones before the slow corners, nitro strips on the straights, kerbs on the
// corners, checkpoints, trackside camera points, the starting grid and the route's waypoints.
#pragma once

#include <vector>

#include "track/TrackCurve.h"

namespace game {

struct TrackZone {
    float start = 0, end = 0;  // distances along the lap
    float speed = 0;           // brake zones: the speed to ride the corner at (m/s)
};

struct GridSlot {
    engine::Vector3 position;
    engine::Vector3 forward;
};

struct TrackPlan {
    // Settings of the plan.
    float topSpeed = 75;         // m/s a bike can reach on a long straight
    float braking = 7.5f;        // m/s^2 a rider brakes at into corners
    float waypointSpacing = 12;  // metres between route nodes
    float gridRowSpacing = 9;    // metres between grid rows (two bikes a row)
    float gridBack = 20;         // metres from the line to the first row
    int checkpointCount = 8;
    float cameraSpacing = 90;      // metres of road at most between two trackside cameras
    float startClock = 10;         // s on a racer's clock at the start of a checkpoint race
    float launchAcceleration = 5;  // m/s^2 a rider pulls away from the grid with
    // How much slower than the plan's ride speed a Medium rider goes, and the share of that time a
    // time checkpoint gives for the run to the next one: a little more than the rider needs, so a
    // clean Medium ride finishes and a slow or stopped one runs out of time.
    float mediumPace = 0.68f;
    float checkpointAllowance = 1.06f;
    float timeTrialRunUp = 160;  // metres before the line where a time trial starts rolling
    // The AI's speed plan: the speed a rider may carry at each point, braking into the bends at
    // `aiBraking` (two thirds of what a bike's brakes give, so a rider who brakes late still
    // makes it), written into the brake zones that cover every stretch slower than `aiZoneShare`
    // of top speed, approach, bend and exit.
    float aiBraking = 20;       // m/s^2
    float aiZoneShare = 0.97f;  // of topSpeed

    std::vector<float> cornerSpeed;  // per sample: the speed the curvature allows
    std::vector<float> rideSpeed;    // per sample: with braking before corners taken into account
    std::vector<TrackZone> brakeZones;
    std::vector<float> aiSpeed;      // per sample: the AI's speed plan (m/s)
    std::vector<TrackZone> aiZones;  // stretches the AI's speed plan keeps below top speed
    std::vector<TrackZone> nitroZones;
    std::vector<TrackZone> kerbs;        // corners whose radius is under 200 m
    std::vector<float> checkpoints;      // time checkpoints: distances, the last one before the line
    std::vector<float> checkpointTimes;  // s each time checkpoint adds: the run to the next one
    std::vector<float> speedTraps;       // distances: the fast end of each straight, before the brakes
    std::vector<float> cameraPoints;     // distances, in order; the camera stands on the bend's outside
    std::vector<float> waypoints;        // distances of the route nodes

    void Build(const TrackCurve& curve, float grip);
    // The speed (m/s) a bend of this curvature (1/m, above 0) allows at this grip (share of g).
    static float CornerSpeed(float curvature, float grip);
    // Grid slot `index` (0 = pole), staggered left/right, following the road back from the line.
    GridSlot Slot(const TrackCurve& curve, int index) const;
    // Where a time trial starts: `timeTrialRunUp` back from the line, in the middle of the road.
    GridSlot TimeTrialStart(const TrackCurve& curve) const;
    // Seconds the plan's ride from `from` to `to` takes at full ride speed (distances along the lap,
    // `to` may wrap past the line).
    float RideTime(const TrackCurve& curve, float from, float to) const;
    // The slowest speed of the AI's plan from `from` to `to` (distances along the lap; wraps).
    float AiSpeedBetween(const TrackCurve& curve, float from, float to) const;

  private:
    void PlaceCheckpoints(const TrackCurve& curve);
    void PlanAiSpeed(const TrackCurve& curve);
};

}  // namespace game
