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
    buckets_.assign(static_cast<size_t>(cols_) * rows_, {});
    const auto& s = curve.samples();
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        int cx = static_cast<int>((s[i].position.x - minX_) / cell_);
        int cz = static_cast<int>((s[i].position.z - minZ_) / cell_);
        buckets_[static_cast<size_t>(cz) * cols_ + cx].push_back(i);
    }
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
    for (int gz = std::max(0, cz - r); gz <= std::min(rows_ - 1, cz + r); ++gz)
        for (int gx = std::max(0, cx - r); gx <= std::min(cols_ - 1, cx + r); ++gx)
            for (int i : buckets_[static_cast<size_t>(gz) * cols_ + gx]) {
                float dx = s[i].position.x - x, dz = s[i].position.z - z;
                float d = dx * dx + dz * dz;
                if (d < bestSq) bestSq = d, bestI = i;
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
