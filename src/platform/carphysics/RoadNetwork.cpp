/*
 * Turns road centre lines into a graph of nodes and one-way lanes, and answers which lane is
 * nearest and which comes next. Build merges points into nodes, links neighbours, sizes the
 * junctions, lays two lanes along each piece and finally joins lanes at bends. That order matters:
 * junction radii need the full neighbour lists, and the lane ends need the radii. Nodes and lanes
 * refer to each other by index, so a rebuild makes indices kept by callers stale.
 */
#include "platform/carphysics/RoadNetwork.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace carphysics {

using engine::Vector3;

namespace {

Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}

// Distance along the segment a-b of the point of it nearest to p, clamped to the segment.
float Along(Vector3 a, Vector3 b, Vector3 p, float length) {
    // A lane without length has no direction to project on, and the division below would fail.
    if (length <= 0) return 0;
    const float t = Vector3::Dot(Flat(p - a), Flat(b - a)) / length;
    return std::clamp(t, 0.0f, length);
}

}  // namespace

// Returns the first node within the distance, not the nearest, and drops the height. A merged node
// keeps the position of its first point, so the order of the lines matters.
int RoadNetwork::NodeAt(Vector3 p, float mergeDistance) {
    p = Flat(p);
    for (size_t i = 0; i < nodes_.size(); ++i)
        if ((nodes_[i].position - p).sqrMagnitude() < mergeDistance * mergeDistance)
            return static_cast<int>(i);
    Node node;
    node.position = p;
    nodes_.push_back(node);
    return static_cast<int>(nodes_.size()) - 1;
}

void RoadNetwork::Build(const std::vector<RoadLineDesc>& lines, float mergeDistance) {
    nodes_.clear();
    lanes_.clear();
    struct Piece {
        int a, b;
        float width, speedLimit;
    };
    // Pieces are collected before any lane is laid, since a later line can still turn a node into
    // a junction.
    std::vector<Piece> pieces;
    for (const RoadLineDesc& line : lines) {
        const size_t n = line.points.size();
        if (n < 2) continue;
        std::vector<int> ids;
        for (const Vector3& p : line.points) ids.push_back(NodeAt(p, mergeDistance));
        // Four points give three pieces on an open line and four on a closed one, the last running
        // from point 3 to point 0.
        const size_t count = line.closed ? n : n - 1;
        for (size_t i = 0; i < count; ++i) {
            const int a = ids[i], b = ids[(i + 1) % n];
            // Neighbouring points merged into one node would make a piece with no direction.
            if (a == b) continue;
            pieces.push_back({a, b, line.width, line.speedLimit});
            auto link = [&](int from, int to) {
                auto& nb = nodes_[static_cast<size_t>(from)].neighbours;
                // Each neighbour is listed once, because the count decides what is a junction and
                // what is a bend.
                if (std::find(nb.begin(), nb.end(), to) == nb.end()) nb.push_back(to);
            };
            link(a, b);
            link(b, a);
        }
    }
    // A junction keeps the lanes clear of the widest road that meets it.
    for (const Piece& p : pieces)
        for (int id : {p.a, p.b}) {
            Node& node = nodes_[static_cast<size_t>(id)];
            // An 8 m road gives a radius of 6 m; the widest road at the node wins.
            if (node.junction()) node.radius = std::max(node.radius, p.width / 2 + 2);
        }
    for (const Piece& p : pieces) {
        const int first = static_cast<int>(lanes_.size());
        for (int way = 0; way < 2; ++way) {
            const int from = way == 0 ? p.a : p.b, to = way == 0 ? p.b : p.a;
            const Node& f = nodes_[static_cast<size_t>(from)];
            const Node& t = nodes_[static_cast<size_t>(to)];
            Lane lane;
            lane.from = from;
            lane.to = to;
            lane.direction = (t.position - f.position).normalized();
            // A quarter of the width is the middle of the right half: 2 m right of the centre line
            // on an 8 m road.
            const Vector3 side = RightOf(lane.direction) * (p.width / 4);
            lane.start = f.position + lane.direction * f.radius + side;
            lane.end = t.position - lane.direction * t.radius + side;
            lane.length = (lane.end - lane.start).magnitude();
            lane.speedLimit = p.speedLimit;
            lane.roadWidth = p.width;
            // The two lanes are stored side by side: with first = 4, lane 4 gets reverse 5 and
            // lane 5 gets 4.
            lane.reverse = first + 1 - way;
            lanes_.push_back(lane);
            nodes_[static_cast<size_t>(from)].lanesOut.push_back(static_cast<int>(lanes_.size()) - 1);
        }
    }
    JoinBends();
}

void RoadNetwork::JoinBends() {
    // Where a road only bends, the lane in and the lane out meet where their lines cross, so the
    // inside of a bend is not cut and the outside not overshot.
    for (Lane& in : lanes_) {
        const Node& node = nodes_[static_cast<size_t>(in.to)];
        if (node.neighbours.size() != 2) continue;
        for (int o : node.lanesOut) {
            Lane& out = lanes_[static_cast<size_t>(o)];
            if (out.to == in.from) continue;
            const float cross = in.direction.x * out.direction.z - in.direction.z * out.direction.x;
            // Both directions are unit vectors, so cross is the sine of the bend angle. Almost
            // parallel lines, under about 3 degrees, would meet far away or nowhere and keep their
            // ends.
            if (std::fabs(cross) < 0.05f) continue;
            const Vector3 gap = out.start - in.end;
            // For a right turn from +z to +x at node (0, 0, 10) on an 8 m road, in ends at (2, 0,
            // 10) and out starts at (0, 0, 8); t is -2 and they meet at (2, 0, 8).
            const float t = (gap.x * out.direction.z - gap.z * out.direction.x) / cross;
            const Vector3 meet = in.end + in.direction * t;
            in.end = meet;
            out.start = meet;
        }
    }
    // A separate pass, because a lane's start and end are moved while different lanes are being
    // handled.
    for (Lane& l : lanes_) l.length = Flat(l.end - l.start).magnitude();
}

int RoadNetwork::NextLane(int lane, float pick) const {
    if (lane < 0 || lane >= static_cast<int>(lanes_.size())) return -1;
    const Lane& l = lanes_[static_cast<size_t>(lane)];
    std::vector<int> choices;
    for (int out : nodes_[static_cast<size_t>(l.to)].lanesOut)
        if (out != l.reverse) choices.push_back(out);
    if (choices.empty()) return l.reverse;
    // With three choices, a pick of 0.5 gives index 1; a pick of 1 would give 3 and is held to 2.
    const size_t i = std::min(choices.size() - 1, static_cast<size_t>(std::clamp(pick, 0.0f, 1.0f) *
                                                                      static_cast<float>(choices.size())));
    return choices[i];
}

int RoadNetwork::NearestLane(Vector3 point, float* along, float* distance) const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity(), bestAlong = 0;
    for (size_t i = 0; i < lanes_.size(); ++i) {
        const Lane& l = lanes_[i];
        const float s = Along(l.start, l.end, point, l.length);
        const float d = Flat(l.start + l.direction * s - point).magnitude();
        if (d < bestDistance) {
            bestDistance = d;
            bestAlong = s;
            best = static_cast<int>(i);
        }
    }
    // Without lanes these come out as 0 along and an infinite distance.
    if (along) *along = bestAlong;
    if (distance) *distance = bestDistance;
    return best;
}

}  // namespace carphysics
