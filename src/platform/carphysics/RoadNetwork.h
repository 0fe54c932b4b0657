// The lanes traffic drives: road centre lines joined where they share a point, one lane each way
// on the right-hand side of every piece of road. A lane runs from one node to the next and stops
// short of a junction by the junction's radius, so the way from a lane's end to the next lane's
// start is the turn across the junction. Nothing here moves: drivers read it, the scene owns it.
#pragma once

#include <vector>

#include "platform/math/Math.h"

namespace carphysics {

struct RoadLineDesc {
    std::vector<engine::Vector3> points;  // the centre line; consecutive points joined straight
    float width = 8;                      // m, both directions together
    float speedLimit = 11;                // m/s
    bool closed = false;                  // the last point joins the first
};

class RoadNetwork {
  public:
    struct Node {
        engine::Vector3 position;
        float radius = 0;             // m a lane stops short of it (0 where the road only bends)
        std::vector<int> lanesOut;    // lanes that leave it
        std::vector<int> neighbours;  // nodes one piece of road away
        bool junction() const { return neighbours.size() >= 3; }
    };
    struct Lane {
        int from = -1, to = -1;
        engine::Vector3 start, end;  // on the lane's centre, ground level
        engine::Vector3 direction;   // unit, from start to end
        float length = 0;            // m
        float speedLimit = 11;       // m/s
        float roadWidth = 8;         // m, of the road it is a lane of
        int reverse = -1;            // the lane of the same road the other way
    };

    // Points closer than `mergeDistance` are one node.
    void Build(const std::vector<RoadLineDesc>& lines, float mergeDistance = 1);

    const std::vector<Node>& nodes() const { return nodes_; }
    const std::vector<Lane>& lanes() const { return lanes_; }

    // A lane to take after `lane`, chosen by `pick` in 0..1 among the lanes leaving its end: never
    // straight back, unless the road ends there. -1 for a lane that does not exist.
    int NextLane(int lane, float pick) const;
    // The lane nearest to `point` (by its distance to the lane's segment) and how far along it
    // the nearest point lies; -1 when there are no lanes.
    int NearestLane(engine::Vector3 point, float* along = nullptr, float* distance = nullptr) const;
    // The vehicle's right of a direction on the ground.
    static engine::Vector3 RightOf(engine::Vector3 direction) { return {direction.z, 0, -direction.x}; }

  private:
    int NodeAt(engine::Vector3 p, float mergeDistance);
    void JoinBends();
    std::vector<Node> nodes_;
    std::vector<Lane> lanes_;
};

}  // namespace carphysics
