#include "track/TrackNearest.h"

#include <algorithm>
#include <cmath>

namespace game {

TrackNearest::TrackNearest(const TrackCurve& curve, float cell) : curve_(curve), cell_(cell) {
    float maxX = -1e9f, maxZ = -1e9f;
    minX_ = minZ_ = 1e9f;
    for (const auto& s : curve.samples()) {
        minX_ = std::min(minX_, s.position.x);
        minZ_ = std::min(minZ_, s.position.z);
        maxX = std::max(maxX, s.position.x);
        maxZ = std::max(maxZ, s.position.z);
    }
    cols_ = static_cast<int>((maxX - minX_) / cell_) + 1;
    rows_ = static_cast<int>((maxZ - minZ_) / cell_) + 1;
    // The buckets as one array of sample numbers in bucket order (each bucket's in sample order),
    // with where each bucket starts, and the samples' level positions beside them: a search walks
    // memory in order instead of one small array a bucket.
    const auto& s = curve.samples();
    const int n = static_cast<int>(s.size());
    std::vector<int> bucketOf(static_cast<size_t>(n));
    bucketStart_.assign(static_cast<size_t>(cols_) * rows_ + 1, 0);
    for (int i = 0; i < n; ++i) {
        int cx = static_cast<int>((s[i].position.x - minX_) / cell_);
        int cz = static_cast<int>((s[i].position.z - minZ_) / cell_);
        bucketOf[static_cast<size_t>(i)] = cz * cols_ + cx;
        ++bucketStart_[static_cast<size_t>(bucketOf[static_cast<size_t>(i)]) + 1];
    }
    for (size_t b = 1; b < bucketStart_.size(); ++b) bucketStart_[b] += bucketStart_[b - 1];
    std::vector<int> fill(bucketStart_.begin(), bucketStart_.end() - 1);
    entries_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int at = fill[static_cast<size_t>(bucketOf[static_cast<size_t>(i)])]++;
        entries_[static_cast<size_t>(at)] = {s[i].position.x, s[i].position.z, i};
    }
    const size_t stride = static_cast<size_t>(cols_) + 1;
    below_.assign(stride * (static_cast<size_t>(rows_) + 1), 0);
    for (int gz = 0; gz < rows_; ++gz)
        for (int gx = 0; gx < cols_; ++gx) {
            const size_t b = static_cast<size_t>(gz) * static_cast<size_t>(cols_) + static_cast<size_t>(gx);
            const int inBucket = bucketStart_[b + 1] - bucketStart_[b];
            const size_t at = (static_cast<size_t>(gz) + 1) * stride + static_cast<size_t>(gx) + 1;
            below_[at] = inBucket + below_[at - 1] + below_[at - stride] - below_[at - stride - 1];
        }
}

int TrackNearest::SamplesIn(int gx0, int gz0, int gx1, int gz1) const {
    const size_t stride = static_cast<size_t>(cols_) + 1;
    auto at = [&](int gx, int gz) {
        return below_[static_cast<size_t>(gz) * stride + static_cast<size_t>(gx)];
    };
    return at(gx1 + 1, gz1 + 1) - at(gx0, gz1 + 1) - at(gx1 + 1, gz0) + at(gx0, gz0);
}

NearestOnTrack TrackNearest::Find(float x, float z, float reach) const {
    NearestOnTrack best;
    const auto& s = curve_.samples();
    const int n = static_cast<int>(s.size());
    int r = static_cast<int>(std::ceil(reach / cell_));
    int cx = static_cast<int>(std::floor((x - minX_) / cell_));
    int cz = static_cast<int>(std::floor((z - minZ_) / cell_));
    float bestSq = reach * reach;
    int bestI = -1;
    // How far a point is at least from bucket column gx (row gz): the bucket's edges less half a
    // metre, more than any rounding of a sample's bucket or of its distance. A bucket that cannot
    // hold a point nearer than the best so far is passed over; the buckets are still walked in
    // order and a point must be strictly nearer to win, so the answer is the one of a full walk.
    constexpr float kSlack = 0.5f;
    auto gap = [&](float v, float lo, int g) {
        const float from = lo + static_cast<float>(g) * cell_, to = from + cell_;
        return std::max(0.0f, std::max(from - v, v - to) - kSlack);
    };
    const int gx0 = std::max(0, cx - r), gx1 = std::min(cols_ - 1, cx + r);
    const int gz0 = std::max(0, cz - r), gz1 = std::min(rows_ - 1, cz + r);
    if (gx0 > gx1 || gz0 > gz1 || SamplesIn(gx0, gz0, gx1, gz1) == 0) return best;
    for (int gz = gz0; gz <= gz1; ++gz) {
        const float dzMin = gap(z, minZ_, gz);
        if (dzMin * dzMin > bestSq) continue;
        const size_t row = static_cast<size_t>(gz) * static_cast<size_t>(cols_);
        for (int gx = gx0; gx <= gx1; ++gx) {
            const int begin = bucketStart_[row + static_cast<size_t>(gx)];
            const int end = bucketStart_[row + static_cast<size_t>(gx) + 1];
            if (begin == end) continue;
            const float dxMin = gap(x, minX_, gx);
            if (dxMin * dxMin + dzMin * dzMin > bestSq) continue;
            for (int e = begin; e < end; ++e) {
                const Entry& p = entries_[static_cast<size_t>(e)];
                float dx = p.x - x, dz = p.z - z;
                float d = dx * dx + dz * dz;
                if (d < bestSq) bestSq = d, bestI = p.sample;
            }
        }
    }
    if (bestI < 0) return best;
    // Refine on the segment towards the nearer neighbour, so heights and distances run smoothly.
    auto project = [&](int a, int b, float& t) {
        float ax = s[a].position.x, az = s[a].position.z;
        float bx = s[b].position.x - ax, bz = s[b].position.z - az;
        float len = bx * bx + bz * bz;
        t = len > 0 ? std::clamp(((x - ax) * bx + (z - az) * bz) / len, 0.0f, 1.0f) : 0;
        float px = ax + bx * t - x, pz = az + bz * t - z;
        return px * px + pz * pz;
    };
    int next = (bestI + 1) % n, prev = (bestI - 1 + n) % n;
    float tn = 0, tp = 0;
    float dn = project(bestI, next, tn), dp = project(prev, bestI, tp);
    int a = dn <= dp ? bestI : prev;
    int b = dn <= dp ? next : bestI;
    float t = dn <= dp ? tn : tp;
    float dsq = std::min(dn, dp);
    best.distance = std::sqrt(dsq);
    best.sample = t < 0.5f ? a : b;
    best.height = s[a].position.y + (s[b].position.y - s[a].position.y) * t;
    best.along = s[a].distance + curve_.spacing() * t;
    float px = s[a].position.x + (s[b].position.x - s[a].position.x) * t;
    float pz = s[a].position.z + (s[b].position.z - s[a].position.z) * t;
    best.side = (x - px) * s[a].right.x + (z - pz) * s[a].right.z;
    return best;
}

}  // namespace game
