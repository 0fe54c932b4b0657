// The centre line of a track: a closed centripetal Catmull-Rom curve through the control points,
// resampled at an even spacing so every later step (road mesh, waypoints, grid) works in metres.
#pragma once

#include <vector>

#include "platform/math/Vector.h"
#include "track/TrackDescription.h"

namespace game {

struct TrackSample {
    engine::Vector3 position;  // on the road's centre, at road height
    engine::Vector3 forward;   // unit, along the road (follows the slope)
    engine::Vector3 right;     // unit, level, to the rider's right
    float distance = 0;        // from the start line along the centre line
    float curvature = 0;       // 1 / radius in the level plane; positive turns right
    float width = 0;           // road width here
};

class TrackCurve {
  public:
    TrackCurve() = default;
    TrackCurve(const TrackDescription& track, float spacing = 2.0f);

    const std::vector<TrackSample>& samples() const { return samples_; }
    float length() const { return length_; }
    float spacing() const { return spacing_; }
    // The sample nearest to a distance along the lap (wraps around).
    const TrackSample& At(float distance) const;
    // An interpolated frame at a distance along the lap (wraps around).
    TrackSample Evaluate(float distance) const;
    // Smallest radius of the lap, metres (for checking a description is rideable).
    float TightestRadius() const;

  private:
    std::vector<TrackSample> samples_;
    float length_ = 0;
    float spacing_ = 2;
};

}  // namespace game
