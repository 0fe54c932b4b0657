#include "track/TrackMeshes.h"

#include <algorithm>
#include <cmath>

#include "platform/render/MeshGenerator.h"

namespace game {

using engine::MeshGenerator;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kShoulder = 1.5f;
constexpr float kBarrierThickness = 0.4f;

std::vector<Vector3> Path(const TrackCurve& curve, float lift) {
    std::vector<Vector3> path;
    for (const auto& s : curve.samples()) path.push_back(s.position + Vector3(0, lift, 0));
    return path;
}

// Offsets of one barrier: the full run-off, but at most 60 % of the corner radius on the inside,
// smoothed along the lap so the barrier bends gently.
std::vector<float> BarrierOffsets(const TrackCurve& curve, const TrackDescription& track, float sideSign) {
    const auto& s = curve.samples();
    const int n = static_cast<int>(s.size());
    // The windows below reach further than a short lap has samples.
    auto wrap = [n](int i) { return (i % n + n) % n; };
    std::vector<float> off(n);
    for (int i = 0; i < n; ++i) {
        float want = s[i].width / 2 + track.runOff;
        // Turning right (positive curvature) puts the right side on the inside.
        float k = s[i].curvature * sideSign;
        if (k > 1e-5f) want = std::min(want, std::max(s[i].width / 2 + kShoulder + 0.5f, 0.6f / k));
        off[i] = want;
    }
    // Take the minimum over a window first (a narrowing must start before the corner), then smooth.
    std::vector<float> low(n);
    for (int i = 0; i < n; ++i) {
        float m = off[i];
        for (int k = -15; k <= 15; ++k) m = std::min(m, off[wrap(i + k)]);
        low[i] = m;
    }
    for (int i = 0; i < n; ++i) {
        float sum = 0;
        for (int k = -10; k <= 10; ++k) sum += low[wrap(i + k)];
        off[i] = sum / 21;
    }
    return off;
}

// The points of a closed line a drawing needs: each kept point reaches as far along the line as
// the points it skips stay within `tolerance` of the straight piece between them (and `maxSpan`
// metres at most). A barrier sampled every 2 m along a straight draws the same with a few.
std::vector<Vector3> Simplified(const std::vector<Vector3>& line, float tolerance, float maxSpan) {
    const size_t n = line.size();
    if (n < 3) return line;
    auto at = [&](size_t i) { return line[i % n]; };
    auto off = [](Vector3 p, Vector3 a, Vector3 b) {  // distance from p to the piece a-b
        Vector3 ab = b - a;
        float t = ab.sqrMagnitude() > 1e-8f
                      ? std::clamp(Vector3::Dot(p - a, ab) / ab.sqrMagnitude(), 0.0f, 1.0f)
                      : 0;
        return (p - (a + ab * t)).magnitude();
    };
    std::vector<Vector3> kept;
    size_t i = 0;
    while (i < n) {
        kept.push_back(line[i]);
        size_t j = i + 1;  // the line closes on its first point, index n
        while (j + 1 <= n && Vector3::Distance(at(j + 1), at(i)) <= maxSpan) {
            bool straight = true;
            for (size_t k = i + 1; k <= j && straight; ++k)
                straight = off(at(k), at(i), at(j + 1)) <= tolerance;
            if (!straight) break;
            ++j;
        }
        i = j;
    }
    return kept;
}

}  // namespace

TrackMeshes TrackMeshes::Build(const TrackCurve& curve, const TrackPlan& plan,
                               const TrackDescription& track) {
    TrackMeshes m;
    const auto& s = curve.samples();
    const int n = static_cast<int>(s.size());
    const float w = track.roadWidth;

    m.road = MeshGenerator::Extrude(Path(curve, 0), {{-w / 2, 0}, {w / 2, 0}}, {}, 1.0f / 8, true);
    m.road->name = track.scene + " Road";
    m.roadSurface = MeshGenerator::Extrude(
        Path(curve, 0), {{-w / 2 - kShoulder, -0.05f}, {-w / 2, 0}, {w / 2, 0}, {w / 2 + kShoulder, -0.05f}},
        {}, 1.0f / 8, true);
    m.roadSurface->name = track.scene + " Road Surface";

    // Kerbs: a raised red and white strip on each edge along every corner.
    for (const auto& z : plan.kerbs) {
        for (float sideSign : {-1.0f, 1.0f}) {
            std::vector<Vector3> path;
            for (float d = z.start - 6; d <= z.end + 6; d += curve.spacing()) {
                TrackSample a = curve.Evaluate(d);
                path.push_back(a.position + a.right * (sideSign * (a.width / 2 + 0.6f)) +
                               Vector3(0, 0.03f, 0));
            }
            if (path.size() < 2) continue;
            auto kerb = MeshGenerator::Ribbon(path, 1.2f, {}, 1.0f / 4, false);
            kerb->name = track.scene + " Kerb";
            m.kerbs.push_back(kerb);
        }
    }

    m.leftOffset = BarrierOffsets(curve, track, -1);
    m.rightOffset = BarrierOffsets(curve, track, 1);
    const float h = track.wallHeight, t = kBarrierThickness;
    std::vector<Vector3> left, right;
    for (int i = 0; i < n; ++i) {
        left.push_back(s[i].position - s[i].right * m.leftOffset[i] - Vector3(0, 0.3f, 0));
        right.push_back(s[i].position + s[i].right * m.rightOffset[i] - Vector3(0, 0.3f, 0));
    }
    m.leftBarrierLine = left;
    m.rightBarrierLine = right;
    // Left barrier: outer side up, top, road side down (profiles face left of their direction). The
    // drawn barrier keeps the points it needs to stay within 2 cm of its line (its collision
    // follows every sample).
    const float kDrawTolerance = 0.02f, kDrawSpan = 40;
    m.leftBarrier =
        MeshGenerator::Extrude(Simplified(left, kDrawTolerance, kDrawSpan),
                               {{-t, 0}, {-t, h + 0.3f}, {0, h + 0.3f}, {0, 0}}, {}, 1.0f / 4, true);
    m.leftBarrier->name = track.scene + " Barrier L";
    m.rightBarrier =
        MeshGenerator::Extrude(Simplified(right, kDrawTolerance, kDrawSpan),
                               {{0, 0}, {0, h + 0.3f}, {t, h + 0.3f}, {t, 0}}, {}, 1.0f / 4, true);
    m.rightBarrier->name = track.scene + " Barrier R";

    TrackSample line = curve.Evaluate(0);
    std::vector<Vector3> path = {line.position - line.forward * 0.75f + Vector3(0, 0.02f, 0),
                                 line.position + line.forward * 0.75f + Vector3(0, 0.02f, 0)};
    m.startLine = MeshGenerator::Ribbon(path, line.width, {}, 1.0f / 1.5f, false);
    m.startLine->name = track.scene + " Start Line";
    return m;
}

}  // namespace game
