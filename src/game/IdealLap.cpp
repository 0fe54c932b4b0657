#include "game/IdealLap.h"

#include <algorithm>
#include <cmath>

#include "track/TrackCurve.h"
#include "track/TrackPlan.h"

namespace game {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kSpacing = 2;  // m between samples, as the race scene builds its track
constexpr int kPasses = 2;     // passes round the lap that settle the wrap at the line

}  // namespace

IdealLap ComputeIdealLap(const TrackDescription& track, const BikePerformance& bike) {
    TrackCurve curve(track, kSpacing);
    TrackPlan plan;
    plan.Build(curve, track.grip);
    const auto& s = curve.samples();
    const int n = static_cast<int>(s.size());
    IdealLap lap;
    lap.length = curve.length();
    if (n < 2 || bike.topSpeed <= 0) return lap;
    const float ds = curve.spacing();
    auto next = [n](int i) { return (i + 1) % n; };

    // The bends' limit from the plan; on its straights the plan stops at its own top speed, where
    // the bike's takes over.
    std::vector<float> limit(n);
    for (int i = 0; i < n; ++i) {
        const float k = std::fabs(s[i].curvature);
        limit[i] = k > 1e-5f ? TrackPlan::CornerSpeed(k, track.grip) : bike.topSpeed;
        limit[i] = std::min(limit[i], bike.topSpeed);
    }
    // A climb takes from the drive and a descent adds to it; the same for the brakes the other way.
    auto slope = [&](int i) {
        const float rise = s[next(i)].position.y - s[i].position.y;
        return kGravity * rise / ds;
    };

    // Flat out out of every bend: v² grows by 2 a ds.
    std::vector<float> v = limit;
    float speed = v[0];
    for (int pass = 0; pass < kPasses; ++pass)
        for (int i = 0; i < n; ++i) {
            const float a = bike.AccelerationAt(speed) - slope(i);
            speed = std::min(v[next(i)], std::sqrt(std::max(0.0f, speed * speed + 2 * a * ds)));
            v[next(i)] = speed;
        }
    // Braking as late as the brakes allow into every bend: the same backwards.
    speed = v[0];
    for (int pass = 0; pass < kPasses; ++pass)
        for (int i = n - 1; i >= 0; --i) {
            const float b = bike.BrakingAt(speed) + slope(i);
            speed = std::min(v[i], std::sqrt(std::max(0.0f, speed * speed + 2 * b * ds)));
            v[i] = speed;
        }

    lap.spacing = ds;
    lap.speeds = v;
    lap.topSpeed = 0;
    lap.minSpeed = bike.topSpeed;
    for (int i = 0; i < n; ++i) {
        const float mean = std::max(0.1f, (v[i] + v[next(i)]) / 2);
        lap.time += ds / mean;
        lap.topSpeed = std::max(lap.topSpeed, v[i]);
        lap.minSpeed = std::min(lap.minSpeed, v[i]);
    }
    return lap;
}

}  // namespace game
