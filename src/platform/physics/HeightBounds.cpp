/*
 * Reduces a height field to one highest post for each block of 4 by 4 cells, then answers whether
 * a world box or a segment passes clear above the blocks under it. Build fills the table and
 * stores the scale that both Above calls depend on. An answer of true means the field can be
 * skipped; input that Build refuses leaves the table empty, and Above then returns false.
 */
#include "platform/physics/HeightBounds.h"

#include <algorithm>
#include <cmath>

namespace engine {

void HeightBounds::Build(const std::vector<float>& heights, int resolution, float cellX, float cellZ,
                         float minH, float maxH) {
    highest_.clear();
    blocksX_ = blocksZ_ = 0;
    if (resolution < 2 ||
        heights.size() != static_cast<size_t>(resolution) * static_cast<size_t>(resolution) || !(cellX > 0) ||
        !(cellZ > 0))
        return;
    cells_ = resolution - 1;
    cellX_ = cellX;
    cellZ_ = cellZ;
    middle_ = (minH + maxH) * 0.5f;
    // Rounds up so a partial last block is kept: 10 posts make 9 cells and 3 blocks, over posts
    // 0..4, 4..8 and 8..9. Neighbours share their border posts because a cell's triangles use the
    // posts on both its sides.
    blocksX_ = blocksZ_ = (cells_ + kBlockCells - 1) / kBlockCells;
    highest_.assign(static_cast<size_t>(blocksX_) * static_cast<size_t>(blocksZ_), -1e30f);
    for (int bz = 0; bz < blocksZ_; ++bz)
        for (int bx = 0; bx < blocksX_; ++bx) {
            float top = -1e30f;
            const int x1 = std::min(resolution - 1, (bx + 1) * kBlockCells);
            const int z1 = std::min(resolution - 1, (bz + 1) * kBlockCells);
            for (int z = bz * kBlockCells; z <= z1; ++z)
                for (int x = bx * kBlockCells; x <= x1; ++x) {
                    const float h = heights[static_cast<size_t>(z) * static_cast<size_t>(resolution) +
                                            static_cast<size_t>(x)];
                    // A post that is not a number could hold any triangle: the block is never clear.
                    top = std::isfinite(h) ? std::max(top, h) : 1e30f;
                }
            highest_[static_cast<size_t>(bz) * static_cast<size_t>(blocksX_) + static_cast<size_t>(bx)] = top;
        }
}

bool HeightBounds::Above(const btTransform& pose, const btVector3& lo, const btVector3& hi) const {
    if (highest_.empty() || pose.getBasis() != btMatrix3x3::getIdentity()) return false;
    // Into the field's frame: posts' cells from its corner, heights as the posts hold them.
    const btVector3& o = pose.getOrigin();
    const float half = static_cast<float>(cells_) * 0.5f;
    // With 8 cells of 2 m and the field at 0, a box from x = -3 to 1 gives 2.5 to 4.5 cells;
    // widened by one cell each way, that is blocks 0 to 1.
    const float x0 = (lo.x() - o.x()) / cellX_ + half, x1 = (hi.x() - o.x()) / cellX_ + half;
    const float z0 = (lo.z() - o.z()) / cellZ_ + half, z1 = (hi.z() - o.z()) / cellZ_ + half;
    const float bottom = lo.y() - o.y() + middle_;
    // A cell's worth around the box, for rounding; outside the grid (or not finite): not sure.
    const float b = static_cast<float>(kBlockCells);
    const float bx0 = std::floor((x0 - 1) / b), bx1 = std::floor((x1 + 1) / b);
    const float bz0 = std::floor((z0 - 1) / b), bz1 = std::floor((z1 + 1) / b);
    // Written as a negated test so NaN fails it, and done on floats so the casts to int below see
    // only values within the table.
    if (!(bx0 >= 0 && bz0 >= 0 && bx1 < static_cast<float>(blocksX_) && bz1 < static_cast<float>(blocksZ_)) ||
        !std::isfinite(bottom))
        return false;
    for (int bz = static_cast<int>(bz0); bz <= static_cast<int>(bz1); ++bz)
        for (int bx = static_cast<int>(bx0); bx <= static_cast<int>(bx1); ++bx)
            if (!(bottom > highest_[static_cast<size_t>(bz) * static_cast<size_t>(blocksX_) +
                                    static_cast<size_t>(bx)] +
                               kClearance))
                return false;
    return true;
}

bool HeightBounds::Above(const btTransform& pose, const btVector3& from, const btVector3& to,
                         float fraction) const {
    const btVector3 end = from + (to - from) * std::clamp(fraction, 0.0f, 1.0f);
    btVector3 lo = from, hi = from;
    lo.setMin(end);
    hi.setMax(end);
    return Above(pose, lo, hi);
}

}  // namespace engine
