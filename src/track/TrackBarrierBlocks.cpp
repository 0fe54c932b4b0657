/*
 * Cuts a closed line into nearly straight runs and builds one upright convex block on each. From
 * point i the run grows as far as length and tolerance allow, and the next starts where it ended,
 * so neighbouring blocks meet at a shared point.
 */
#include "track/TrackBarrierBlocks.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vector3;

namespace {

Vector3 Level(Vector3 v) {
    return {v.x, 0, v.z};
}

// Level distance of p from the level line through a and b.
float OffLine(Vector3 p, Vector3 a, Vector3 b) {
    // The level cross product divided by the length is the distance: with d = (0, 0, 10) and ap =
    // (0.3, 0, 4) it is 3 / 10 = 0.3. When a and b coincide there is no direction, so the distance
    // from a is used.
    Vector3 d = Level(b - a);
    float len = d.magnitude();
    if (len < 1e-4f) return Level(p - a).magnitude();
    Vector3 ap = Level(p - a);
    return std::fabs(ap.x * d.z - ap.z * d.x) / len;
}

}  // namespace

std::vector<BarrierBlock> BarrierBlocks(const std::vector<Vector3>& line, float awaySign,
                                        const BarrierBlockShape& shape) {
    std::vector<BarrierBlock> blocks;
    const int n = static_cast<int>(line.size());
    if (n < 2) return blocks;
    // Index n wraps to point 0, which lets the last block close the loop.
    auto at = [&](int i) { return line[static_cast<size_t>(i % n)]; };
    int i = 0;
    while (i < n) {
        // Grow the block while every point it passes stays close to its face.
        int j = i + 1;
        // The first step to i + 1 is taken untested, so one long gap between points can exceed
        // maxLength.
        while (j + 1 <= n) {
            int next = j + 1;
            if (Level(at(next) - at(i)).magnitude() > shape.maxLength) break;
            bool straight = true;
            // Moving the end turns the face, so the points already passed are tested again.
            for (int k = i + 1; k < next && straight; ++k)
                straight = OffLine(at(k), at(i), at(next)) <= shape.tolerance;
            if (!straight) break;
            j = next;
        }
        Vector3 a = at(i), b = at(j);
        Vector3 along = Level(b - a);
        float length = along.magnitude();
        if (length > 1e-3f) {
            along = along / length;
            Vector3 right(along.z, 0, -along.x);
            // Height covers every point of the run, not just its ends.
            float lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
            for (int k = i + 1; k < j; ++k) lo = std::min(lo, at(k).y), hi = std::max(hi, at(k).y);
            const float bottom = lo - shape.depth, top = hi + shape.height;
            BarrierBlock block;
            Vector3 mid = (a + b) * 0.5f;
            // Shifted half a thickness away from the road, so the road face lies on the line.
            block.centre =
                Vector3(mid.x, (bottom + top) / 2, mid.z) + right * (awaySign * shape.thickness / 2);
            block.rotation = engine::Quaternion::LookRotation(along);
            block.size = Vector3(shape.thickness, top - bottom, length);
            // In the block's frame x points to the line's right: the road side is -x for a right-hand
            // barrier, +x for a left-hand one.
            const float road = -awaySign * shape.thickness / 2, back = -road;
            const float set = awaySign * std::min(shape.bevel, shape.thickness / 2);
            // A 24 m block with a 1.2 m bevel keeps its full face out to 10.8 m each way; one
            // under 2.4 m gets inner = 0 and its face shrinks to an edge. At 1.5 m thick, a
            // right-hand barrier's face is at x = -0.75 and its bevelled ends at -0.55.
            const float half = length / 2, inner = std::max(0.0f, half - shape.bevelLength);
            const float h = (top - bottom) / 2;
            for (float y : {-h, h}) {
                block.hull.push_back({road, y, -inner});
                block.hull.push_back({road, y, inner});
                block.hull.push_back({road + set, y, half});
                block.hull.push_back({road + set, y, -half});
                block.hull.push_back({back, y, half});
                block.hull.push_back({back, y, -half});
            }
            blocks.push_back(block);
        }
        i = j;
    }
    return blocks;
}

}  // namespace game
