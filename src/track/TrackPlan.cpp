#include "track/TrackPlan.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vector3;

void TrackPlan::Build(const TrackCurve& curve, float grip) {
    const auto& s = curve.samples();
    const int n = static_cast<int>(s.size());
    const float ds = curve.spacing();

    cornerSpeed.assign(n, topSpeed);
    for (int i = 0; i < n; ++i) {
        float k = std::abs(s[i].curvature);
        if (k > 1e-5f) cornerSpeed[i] = std::min(topSpeed, CornerSpeed(k, grip));
    }
    // Braking backwards from every corner; two passes settle the wrap at the start line.
    rideSpeed = cornerSpeed;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = n - 1; i >= 0; --i) {
            float next = rideSpeed[(i + 1) % n];
            rideSpeed[i] = std::min(rideSpeed[i], std::sqrt(next * next + 2 * braking * ds));
        }

    // A brake zone covers where the rider must already be slowing: ride speed under what the bend
    // itself would allow and well below top speed. Its speed is the slowest point it leads into.
    brakeZones.clear();
    auto wrap = [n](int i) { return (i % n + n) % n; };
    std::vector<bool> braking(n);
    for (int i = 0; i < n; ++i)
        braking[i] = rideSpeed[i] < cornerSpeed[i] - 1.0f && rideSpeed[i] < topSpeed * 0.92f;
    int first = 0;
    while (first < n && braking[first])
        ++first;  // start outside a zone so zones never straddle the scan start
    if (first < n) {
        for (int k = 0; k < n; ++k) {
            int i = wrap(first + k);
            if (braking[i] && !braking[wrap(i - 1)]) {
                int j = i;
                while (braking[wrap(j + 1)] && wrap(j + 1) != i) j = wrap(j + 1);
                // The slowest point just after the zone ends.
                float slowest = topSpeed;
                for (int m = 0; m < 60; ++m) slowest = std::min(slowest, cornerSpeed[wrap(j + m)]);
                float len = (wrap(j - i) + 1) * ds;
                if (len >= 10) brakeZones.push_back({s[i].distance, s[i].distance + len, slowest});
            }
        }
    }

    // Nitro where the road stays straight for 250 m.
    nitroZones.clear();
    int runStart = -1;
    for (int k = 0; k <= n; ++k) {
        int i = wrap(first + k);
        bool straight = k < n && cornerSpeed[i] >= topSpeed * 0.99f;
        if (straight && runStart < 0) runStart = k;
        if (!straight && runStart >= 0) {
            float len = (k - runStart) * ds;
            if (len >= 250) {
                float a = s[wrap(first + runStart)].distance + 20;
                nitroZones.push_back({a, a + 30, 0});
            }
            runStart = -1;
        }
    }

    kerbs.clear();
    runStart = -1;
    for (int k = 0; k <= n; ++k) {
        int i = wrap(first + k);
        bool corner = k < n && std::abs(s[i].curvature) > 1.0f / 200.0f;
        if (corner && runStart < 0) runStart = k;
        if (!corner && runStart >= 0) {
            float a = s[wrap(first + runStart)].distance;
            kerbs.push_back({a, a + (k - runStart) * ds, 0});
            runStart = -1;
        }
    }

    PlaceCheckpoints(curve);
    PlanAiSpeed(curve);

    // Cameras at the tightest point of every kerbed corner, then more between them wherever two
    // stand further apart than `cameraSpacing`, evenly, so a replay sees every part of the lap from
    // close by, as a television broadcast would.
    cameraPoints.clear();
    for (const auto& z : kerbs) {
        float best = z.start, bestK = 0;
        for (float d = z.start; d <= z.end; d += ds) {
            float k = std::abs(curve.At(d).curvature);
            if (k > bestK) bestK = k, best = d;
        }
        cameraPoints.push_back(best);
    }
    if (cameraPoints.empty()) cameraPoints.push_back(0);
    std::sort(cameraPoints.begin(), cameraPoints.end());
    const float lap = curve.length();
    std::vector<float> between;
    for (size_t i = 0; i < cameraPoints.size(); ++i) {
        float from = cameraPoints[i];
        float gap = (i + 1 < cameraPoints.size() ? cameraPoints[i + 1] : cameraPoints[0] + lap) - from;
        int extra = static_cast<int>(std::ceil(gap / cameraSpacing)) - 1;
        for (int k = 1; k <= extra; ++k) between.push_back(std::fmod(from + gap * k / (extra + 1), lap));
    }
    cameraPoints.insert(cameraPoints.end(), between.begin(), between.end());
    std::sort(cameraPoints.begin(), cameraPoints.end());

    waypoints.clear();
    int count = std::max(8, static_cast<int>(std::round(curve.length() / waypointSpacing)));
    for (int w = 0; w < count; ++w) waypoints.push_back(curve.length() * w / count);
}

void TrackPlan::PlanAiSpeed(const TrackCurve& curve) {
    const auto& s = curve.samples();
    const int n = static_cast<int>(cornerSpeed.size());
    const float ds = curve.spacing();
    aiSpeed = cornerSpeed;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = n - 1; i >= 0; --i) {
            float next = aiSpeed[(i + 1) % n];
            aiSpeed[i] = std::min(aiSpeed[i], std::sqrt(next * next + 2 * aiBraking * ds));
        }
    aiZones.clear();
    auto slow = [&](int i) { return aiSpeed[((i % n) + n) % n] < topSpeed * aiZoneShare; };
    int first = 0;
    while (first < n && slow(first)) ++first;
    if (first >= n) {
        if (n > 0) aiZones.push_back({0, curve.length(), 0});
        return;
    }
    for (int k = 0; k < n; ++k) {
        const int i = first + k;
        if (!slow(i) || slow(i - 1)) continue;
        int j = i;
        while (slow(j + 1) && j + 1 < first + n) ++j;
        aiZones.push_back({s[i % n].distance, s[i % n].distance + (j - i + 1) * ds, 0});
    }
}

float TrackPlan::AiSpeedBetween(const TrackCurve& curve, float from, float to) const {
    const float ds = curve.spacing();
    const int n = static_cast<int>(aiSpeed.size());
    if (n == 0 || !(ds > 0)) return topSpeed;
    float slowest = topSpeed;
    for (float d = from; d <= to; d += ds) {
        int i = static_cast<int>(std::floor(d / ds)) % n;
        if (i < 0) i += n;
        slowest = std::min(slowest, aiSpeed[static_cast<size_t>(i)]);
    }
    return slowest;
}

float TrackPlan::CornerSpeed(float curvature, float grip) {
    return std::sqrt(grip * 9.81f / curvature);
}

float TrackPlan::RideTime(const TrackCurve& curve, float from, float to) const {
    const float ds = curve.spacing();
    const int n = static_cast<int>(rideSpeed.size());
    if (n == 0 || !(ds > 0)) return 0;
    float t = 0;
    for (float d = from; d < to; d += ds) {
        int i = static_cast<int>(std::floor(d / ds)) % n;
        if (i < 0) i += n;
        t += std::min(ds, to - d) / std::max(1.0f, rideSpeed[static_cast<size_t>(i)]);
    }
    return t;
}

void TrackPlan::PlaceCheckpoints(const TrackCurve& curve) {
    const float length = curve.length();
    const float ds = curve.spacing();
    const int n = static_cast<int>(rideSpeed.size());

    // Speed traps: where each straight is fastest, just before its brake zone.
    speedTraps.clear();
    for (const auto& z : brakeZones) speedTraps.push_back(std::fmod(z.start - 5 + length, length));
    std::sort(speedTraps.begin(), speedTraps.end());

    // Time checkpoints. The first one is where a Medium rider pulling away from the back of a full
    // grid gets with a third of the start clock left; the rest share the lap evenly.
    const float back = gridBack + 6 * gridRowSpacing;
    float v = 0, t = 0, d = -back;
    const float budget = startClock * 0.66f;
    while (t < budget && d < length * 0.5f) {
        // The back of the grid can lie more than a lap behind the line on a short lap.
        int i = static_cast<int>(std::floor(std::fmod(d + length, length) / ds)) % std::max(1, n);
        if (i < 0) i += n;
        float cap = n ? rideSpeed[static_cast<size_t>(i)] * mediumPace : 20.0f;
        v = std::min(cap, v + launchAcceleration * 0.05f);
        d += v * 0.05f;
        t += 0.05f;
    }
    const float first = std::max(40.0f, d);
    checkpoints.clear();
    for (int c = 0; c < checkpointCount; ++c)
        checkpoints.push_back(first + (length - 30 - first) * static_cast<float>(c) /
                                          static_cast<float>(std::max(1, checkpointCount - 1)));
    // Each gate gives the time to the next one; the last gives the run over the line to the first
    // gate of the next lap.
    checkpointTimes.clear();
    for (size_t c = 0; c < checkpoints.size(); ++c) {
        float from = checkpoints[c];
        float to = c + 1 < checkpoints.size() ? checkpoints[c + 1] : checkpoints.front() + length;
        checkpointTimes.push_back(std::ceil(RideTime(curve, from, to) / mediumPace * checkpointAllowance));
    }
}

GridSlot TrackPlan::TimeTrialStart(const TrackCurve& curve) const {
    TrackSample at = curve.Evaluate(curve.length() - timeTrialRunUp);
    return GridSlot{at.position, at.forward};
}

GridSlot TrackPlan::Slot(const TrackCurve& curve, int index) const {
    int row = index / 2;
    float side = (index % 2 == 0) ? -0.25f : 0.25f;  // pole on the left, staggered half a row
    float back = gridBack + row * gridRowSpacing + (index % 2) * gridRowSpacing * 0.5f;
    TrackSample at = curve.Evaluate(curve.length() - back);
    GridSlot slot;
    slot.position = at.position + at.right * (side * at.width);
    slot.forward = at.forward;
    return slot;
}

}  // namespace game
