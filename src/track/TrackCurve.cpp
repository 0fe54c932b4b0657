/*
 * Builds a closed centre line from control points and answers questions about it by distance. The
 * constructor does the work in passes that depend on each other: a dense curve, its running
 * length, evenly spaced samples, then directions and curvature from neighbouring samples, and last
 * a smoothing. At, Evaluate and TightestRadius only read the result. Since the spacing is even, a
 * distance divided by spacing_ gives the sample index directly.
 */
#include "track/TrackCurve.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace game {

using engine::Vector3;

namespace {

struct Knot {
    Vector3 p;
    float width;
};

// Centripetal Catmull-Rom (alpha 0.5) between p1 and p2: no cusps or loops in tight corners.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    auto knot = [](float ti, Vector3 a, Vector3 b) {
        // The square root of the distance is what makes it centripetal: points 100 m apart get a
        // knot step of 10. The lower bound keeps coincident points from causing a division by zero
        // in lerp.
        float d = std::sqrt(std::max((b - a).magnitude(), 1e-4f));
        return ti + d;
    };
    float t0 = 0, t1 = knot(t0, p0, p1), t2 = knot(t1, p1, p2), t3 = knot(t2, p2, p3);
    float u = t1 + (t2 - t1) * t;
    auto lerp = [](Vector3 a, Vector3 b, float ta, float tb, float x) {
        return a * ((tb - x) / (tb - ta)) + b * ((x - ta) / (tb - ta));
    };
    // Three rounds of blending narrow four points to one. The curve passes through p1 at t = 0 and
    // p2 at t = 1; p0 and p3 only shape it.
    Vector3 a1 = lerp(p0, p1, t0, t1, u), a2 = lerp(p1, p2, t1, t2, u), a3 = lerp(p2, p3, t2, t3, u);
    Vector3 b1 = lerp(a1, a2, t0, t2, u), b2 = lerp(a2, a3, t1, t3, u);
    return lerp(b1, b2, t1, t2, u);
}

Vector3 Level(Vector3 v) {
    return Vector3(v.x, 0, v.z);
}

}  // namespace

// Expects a positive spacing and points that form a loop with some length, as both are divided by.
TrackCurve::TrackCurve(const TrackDescription& track, float spacing) : spacing_(spacing) {
    const int n = static_cast<int>(track.points.size());
    std::vector<Knot> knots;
    for (const auto& c : track.points)
        knots.push_back({Vector3(c.x, c.height, c.z), c.width > 0 ? c.width : track.roadWidth});

    // A dense polyline first, with the width carried along.
    std::vector<Vector3> dense;
    std::vector<float> denseWidth;
    const int steps = 64;
    for (int i = 0; i < n; ++i) {
        const Knot& k0 = knots[(i - 1 + n) % n];
        const Knot& k1 = knots[i];
        const Knot& k2 = knots[(i + 1) % n];
        const Knot& k3 = knots[(i + 2) % n];
        // t stops at 63/64; the end point is the next segment's first, so no point appears twice.
        for (int s = 0; s < steps; ++s) {
            float t = static_cast<float>(s) / steps;
            dense.push_back(CatmullRom(k0.p, k1.p, k2.p, k3.p, t));
            denseWidth.push_back(engine::Mathf::Lerp(k1.width, k2.width, t));
        }
    }
    // One entry more than the points: the last includes the piece back to the start, and so is the
    // whole lap.
    std::vector<float> cumulative(dense.size() + 1, 0);
    for (size_t i = 0; i < dense.size(); ++i)
        cumulative[i + 1] = cumulative[i] + (dense[(i + 1) % dense.size()] - dense[i]).magnitude();
    length_ = cumulative.back();

    // Even resampling by arc length.
    int count = std::max(8, static_cast<int>(std::round(length_ / spacing)));
    // The spacing is adjusted so that a whole number of steps closes the lap: 1000.6 m at 2 m
    // gives 500 samples 2.0012 m apart. The last sample lies one step before the start line.
    spacing_ = length_ / count;
    samples_.resize(count);
    // Kept between samples, since d only grows; the dense line is walked once.
    size_t seg = 0;
    for (int i = 0; i < count; ++i) {
        float d = i * spacing_;
        while (seg + 1 < dense.size() && cumulative[seg + 1] < d) ++seg;
        float segLen = cumulative[seg + 1] - cumulative[seg];
        float t = segLen > 0 ? (d - cumulative[seg]) / segLen : 0;
        Vector3 a = dense[seg], b = dense[(seg + 1) % dense.size()];
        samples_[i].position = a + (b - a) * t;
        samples_[i].width = engine::Mathf::Lerp(denseWidth[seg], denseWidth[(seg + 1) % dense.size()], t);
        samples_[i].distance = d;
    }
    for (int i = 0; i < count; ++i) {
        // Indices wrap, so the first and last samples get their direction across the start line.
        const Vector3& prev = samples_[(i - 1 + count) % count].position;
        const Vector3& next = samples_[(i + 1) % count].position;
        TrackSample& s = samples_[i];
        s.forward = (next - prev).normalized();
        s.right = Vector3::Cross(Vector3::up(), Level(s.forward)).normalized();
        // Signed curvature from the turn of the level heading between neighbours.
        Vector3 h0 = Level(s.position - prev).normalized(), h1 = Level(next - s.position).normalized();
        float cross = h0.z * h1.x - h0.x * h1.z;  // positive when turning towards +x from +z: right
        float angle = std::atan2(cross, Vector3::Dot(h0, h1));
        // Turn per metre: 0.04 rad over 2 m is 0.02, a radius of 50 m.
        s.curvature = angle / spacing_;
    }
    // Smooth the curvature a little: the polyline's corners make it noisy sample to sample.
    std::vector<float> smooth(count);
    for (int i = 0; i < count; ++i) {
        float sum = 0;
        for (int k = -3; k <= 3; ++k) sum += samples_[(i + k + count) % count].curvature;
        smooth[i] = sum / 7;
    }
    for (int i = 0; i < count; ++i) samples_[i].curvature = smooth[i];
}

const TrackSample& TrackCurve::At(float distance) const {
    float d = engine::Mathf::Repeat(distance, length_);
    // Past the last half step rounding reaches the sample count, and the remainder turns that into
    // sample 0: with 500 samples at 2 m, 999.4 m gives 500, then 0. The curve must have been built
    // from a track, since a default one has no samples.
    int i = static_cast<int>(std::round(d / spacing_)) % static_cast<int>(samples_.size());
    return samples_[i];
}

TrackSample TrackCurve::Evaluate(float distance) const {
    float d = engine::Mathf::Repeat(distance, length_);
    int n = static_cast<int>(samples_.size());
    // Just short of the lap's end float rounding could give n, hence the cap; the blend then runs
    // from the last sample to the first.
    int i = std::min(static_cast<int>(d / spacing_), n - 1);
    float t = (d - i * spacing_) / spacing_;
    const TrackSample& a = samples_[i];
    const TrackSample& b = samples_[(i + 1) % n];
    TrackSample s;
    s.position = a.position + (b.position - a.position) * t;
    // A blend of two unit vectors is shorter than one, so it is normalised again. Right is then
    // derived from it, which keeps the two perpendicular.
    s.forward = (a.forward + (b.forward - a.forward) * t).normalized();
    s.right = Vector3::Cross(Vector3::up(), Level(s.forward)).normalized();
    s.distance = d;
    s.curvature = engine::Mathf::Lerp(a.curvature, b.curvature, t);
    s.width = engine::Mathf::Lerp(a.width, b.width, t);
    return s;
}

// Uses the smoothed curvature, so a very short kink counts for less than its true sharpness. A
// curve without any turn gives 1e9 instead of dividing by zero.
float TrackCurve::TightestRadius() const {
    float k = 0;
    for (const auto& s : samples_) k = std::max(k, std::abs(s.curvature));
    return k > 0 ? 1 / k : 1e9f;
}

}  // namespace game
