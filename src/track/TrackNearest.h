// Nearest point of a track's centre line to a level position, through a bucket grid of the centre
// line's samples: the terrain and the scenery ask this hundreds of thousands of times.
#pragma once

#include <vector>

#include "track/TrackCurve.h"

namespace game {

struct NearestOnTrack {
    float distance = 1e9f;  // level distance from the centre line, metres
    float along = 0;        // distance along the lap of the nearest point
    float height = 0;       // road height there
    float side = 0;         // > 0 on the rider's right
    int sample = -1;
};

class TrackNearest {
  public:
    explicit TrackNearest(const TrackCurve& curve, float cell = 20.0f);
    // Searches up to `reach` metres; farther points come back with distance 1e9.
    NearestOnTrack Find(float x, float z, float reach = 80.0f) const;

  private:
    const TrackCurve& curve_;
    float cell_;
    float minX_ = 0, minZ_ = 0;
    int cols_ = 0, rows_ = 0;
    struct Entry {
        float x, z;  // the sample's level position
        int sample;
    };
    std::vector<int> bucketStart_;  // cols_ * rows_ + 1: bucket b's entries are [start[b], start[b + 1])
    std::vector<Entry> entries_;
    // How many samples the buckets below and left of each corner hold, (cols_ + 1) * (rows_ + 1):
    // a search whose whole window of buckets is empty (most of a terrain's grid points are far
    // from the road) answers at once.
    std::vector<int> below_;
    int SamplesIn(int gx0, int gz0, int gx1, int gz1) const;
};

}  // namespace game
