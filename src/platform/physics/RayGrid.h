// Which objects a ray may meet, found without the broadphase's tree. A race track is long and
// winding: the tree's boxes around runs of barrier blocks cover the road between them, so a ray
// anywhere on the road opens much of the tree. Here the objects' bounds (the broadphase's own
// boxes) sit in the cells of a grid over the ground plane, and a ray walks only the cells under
// it, nearest first, stopping once its nearest hit lies before the next cell.
//
// Static colliders are placed when one comes or goes; the objects that move (bodies, static
// colliders moved by code) again whenever anything moved. Triggers are left out: rays never hit
// them. Objects too large for cells (the terrain, a road's mesh) are offered to every ray.
// Internal to platform/physics.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace engine {

class RayGrid {
  public:
    // Something was added to the world or taken out of it.
    void MarkObjectsChanged() { staticDirty_ = movingDirty_ = true; }
    // Some moving object's bounds changed (a step, a teleport).
    void MarkMoved() { movingDirty_ = true; }
    // A static collider was moved by code: it is treated as moving from now on.
    static void MarkMovedByCode(btCollisionObject* o) { o->setUserIndex3(kMovedByCode); }

    // Calls test(object) once for each object of `world` whose bounds the segment from..to
    // crosses, cell by cell along it; `nearest()` is the ray fraction of the nearest hit so far.
    template <class Test, class Nearest>
    void Walk(const btCollisionWorld& world, const btVector3& from, const btVector3& to, Test&& test,
              Nearest&& nearest) {
        Refresh(world);
        if (++query_ == 0) {
            std::fill(seen_.begin(), seen_.end(), 0u);
            query_ = 1;
        }
        const btVector3 d = to - from;
        const btVector3 inv(d.x() != 0 ? 1 / d.x() : 1e30f, d.y() != 0 ? 1 / d.y() : 1e30f,
                            d.z() != 0 ? 1 / d.z() : 1e30f);
        auto offer = [&](uint32_t i) {
            if (seen_[i] == query_) return;
            seen_[i] = query_;
            const Entry& e = entries_[i];
            if (Crosses(from, d, inv, e.lo, e.hi)) test(e.object);
        };
        for (uint32_t i : large_) offer(i);
        for (uint32_t i : outside_) offer(i);
        WalkCells(from, d, [&](int cell, float enter) {
            // A hit lies in the cell the ray is in at its fraction, and every object in that cell
            // has been offered by then.
            if (nearest() < enter - 1e-4f) return false;
            for (uint32_t k = staticStart_[static_cast<size_t>(cell)];
                 k < staticStart_[static_cast<size_t>(cell) + 1]; ++k)
                offer(staticItems_[k]);
            auto range = std::equal_range(moving_.begin(), moving_.end(), std::make_pair(uint32_t(cell), 0u),
                                          [](const auto& a, const auto& b) { return a.first < b.first; });
            for (auto it = range.first; it != range.second; ++it) offer(it->second);
            return true;
        });
    }

    // Calls visit(object) once for each object whose bounds overlap the box lo..hi. False
    // (and no calls) when the box reaches beyond the grid or over too many cells: ask the
    // broadphase then.
    template <class Visit>
    bool InBox(const btCollisionWorld& world, const btVector3& lo, const btVector3& hi, Visit&& visit) {
        Refresh(world);
        int x0, z0, x1, z1;
        if (!Cells(lo, hi, x0, z0, x1, z1) || (x1 - x0 + 1) * (z1 - z0 + 1) > kBoxCells) return false;
        if (++query_ == 0) {
            std::fill(seen_.begin(), seen_.end(), 0u);
            query_ = 1;
        }
        auto offer = [&](uint32_t i) {
            if (seen_[i] == query_) return;
            seen_[i] = query_;
            const Entry& e = entries_[i];
            if (TestAabbAgainstAabb2(lo, hi, e.lo, e.hi)) visit(e.object);
        };
        for (uint32_t i : large_) offer(i);
        for (uint32_t i : outside_) offer(i);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const auto cell = static_cast<uint32_t>(z * width_ + x);
                for (uint32_t k = staticStart_[cell]; k < staticStart_[cell + 1]; ++k) offer(staticItems_[k]);
                // Static colliders moved by code are among the moving objects.
                auto range = std::equal_range(moving_.begin(), moving_.end(), std::make_pair(cell, 0u),
                                              [](const auto& a, const auto& b) { return a.first < b.first; });
                for (auto it = range.first; it != range.second; ++it) offer(it->second);
            }
        return true;
    }

  private:
    static constexpr int kMovedByCode = 1;
    static constexpr int kBoxCells = 16;
    struct Entry {
        btCollisionObject* object;
        btVector3 lo, hi;
    };
    static bool Fixed(const btCollisionObject* o);
    // The segment from + t d, t in 0..1, meets the box (a hair larger, so nothing the broadphase
    // would offer is missed).
    static bool Crosses(const btVector3& from, const btVector3& d, const btVector3& inv, const btVector3& lo,
                        const btVector3& hi) {
        float t0 = 0, t1 = 1;
        for (int a = 0; a < 3; ++a) {
            float l = lo[a] - 1e-3f, h = hi[a] + 1e-3f;
            if (d[a] == 0) {
                if (from[a] < l || from[a] > h) return false;
                continue;
            }
            float ta = (l - from[a]) * inv[a], tb = (h - from[a]) * inv[a];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) return false;
        }
        return true;
    }
    void Refresh(const btCollisionWorld& world);
    void BuildStatic(const btCollisionWorld& world);
    void BuildMoving();
    // Cell range of a box; false unless it lies wholly inside the grid.
    bool Cells(const btVector3& lo, const btVector3& hi, int& x0, int& z0, int& x1, int& z1) const;
    // Visits the cells under the segment in order: visit(cell, ray fraction where it enters)
    // returns false to stop.
    template <class Visit>
    void WalkCells(const btVector3& from, const btVector3& d, Visit&& visit) const;

    std::vector<Entry> entries_;  // static ones first, then the moving ones
    size_t staticCount_ = 0;
    std::vector<btCollisionObject*> movingObjects_;
    std::vector<uint32_t> staticStart_;  // per cell, where its entries begin in staticItems_ (+1 at the end)
    std::vector<uint32_t> staticItems_;
    std::vector<std::pair<uint32_t, uint32_t>> moving_;  // (cell, entry), sorted by cell
    std::vector<uint32_t> large_, outside_;
    size_t largeStatic_ = 0, outsideStatic_ = 0;  // the first ones in large_ and outside_ are static
    std::vector<uint32_t> seen_;                  // per entry: the query that last offered it
    uint32_t query_ = 0;
    float originX_ = 0, originZ_ = 0, cell_ = 16;
    int width_ = 0, depth_ = 0;
    bool staticDirty_ = true, movingDirty_ = true;
};

template <class Visit>
void RayGrid::WalkCells(const btVector3& from, const btVector3& d, Visit&& visit) const {
    if (width_ <= 0 || depth_ <= 0) return;
    // The part of the segment over the grid.
    const float maxX = originX_ + cell_ * static_cast<float>(width_);
    const float maxZ = originZ_ + cell_ * static_cast<float>(depth_);
    float t0 = 0, t1 = 1;
    const float o[2] = {from.x(), from.z()}, dd[2] = {d.x(), d.z()};
    const float lo[2] = {originX_, originZ_}, hi[2] = {maxX, maxZ};
    for (int a = 0; a < 2; ++a) {
        if (dd[a] == 0) {
            if (o[a] < lo[a] || o[a] > hi[a]) return;
            continue;
        }
        float ta = (lo[a] - o[a]) / dd[a], tb = (hi[a] - o[a]) / dd[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    if (t0 > t1) return;
    auto cellOf = [this](float v, float origin, int count) {
        int c = static_cast<int>(std::floor((v - origin) / cell_));
        return std::clamp(c, 0, count - 1);
    };
    int cx = cellOf(o[0] + dd[0] * t0, originX_, width_);
    int cz = cellOf(o[1] + dd[1] * t0, originZ_, depth_);
    const int stepX = dd[0] > 0 ? 1 : -1, stepZ = dd[1] > 0 ? 1 : -1;
    auto firstCrossing = [this](float origin0, int c, int step, float start, float dir) {
        if (dir == 0) return 1e30f;
        float edge = origin0 + cell_ * static_cast<float>(step > 0 ? c + 1 : c);
        return (edge - start) / dir;
    };
    float nextX = firstCrossing(originX_, cx, stepX, o[0], dd[0]);
    float nextZ = firstCrossing(originZ_, cz, stepZ, o[1], dd[1]);
    const float deltaX = dd[0] != 0 ? cell_ / std::fabs(dd[0]) : 1e30f;
    const float deltaZ = dd[1] != 0 ? cell_ / std::fabs(dd[1]) : 1e30f;
    float enter = t0;
    while (true) {
        if (!visit(cz * width_ + cx, enter)) return;
        if (nextX < nextZ) {
            enter = nextX;
            nextX += deltaX;
            cx += stepX;
        } else {
            enter = nextZ;
            nextZ += deltaZ;
            cz += stepZ;
        }
        if (enter > t1 || cx < 0 || cx >= width_ || cz < 0 || cz >= depth_) return;
    }
}

}  // namespace engine
