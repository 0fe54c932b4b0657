/*
 * Sorts the world's collision objects into the cells of a grid over x and z, so that Walk and
 * InBox need to look at only a few of them. Both call Refresh first, which rebuilds whatever the
 * dirty flags mark. BuildStatic picks the grid's origin, cell size and extent and files the fixed
 * objects; BuildMoving then appends the others behind them in the same shared arrays. Entries hold
 * copies of the broadphase bounds, so a moved object is found at its old place until a flag is set
 * and the grid refreshed.
 */
#include "platform/physics/RayGrid.h"

#include <cmath>

namespace engine {

namespace {

// A cell is this many metres wide unless the world is so large that the grid would get too many.
constexpr float kCellSize = 16;
constexpr int kMaxCellsPerSide = 512;
// An object over more cells than this is offered to every ray instead.
constexpr int kLargeCells = 256;
// Objects wider than this do not set the grid's extent (a terrain reaching far beyond the track).
constexpr float kExtentObjectLimit = 256;

bool IsTrigger(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

}  // namespace

// The moved-by-code mark is read only when BuildStatic sorts the objects, so setting it has no
// effect on the grid until the next static rebuild.
bool RayGrid::Fixed(const btCollisionObject* o) {
    return o->getInternalType() == btCollisionObject::CO_COLLISION_OBJECT && o->isStaticObject() &&
           !o->isKinematicObject() && o->getUserIndex3() != kMovedByCode;
}

// Static goes first: BuildStatic replaces the grid and the list of moving objects, and sets
// movingDirty_ so that BuildMoving follows in the same call.
void RayGrid::Refresh(const btCollisionWorld& world) {
    if (staticDirty_) BuildStatic(world);
    if (movingDirty_) BuildMoving();
}

bool RayGrid::Cells(const btVector3& lo, const btVector3& hi, int& x0, int& z0, int& x1, int& z1) const {
    if (width_ <= 0 || depth_ <= 0) return false;
    const float maxX = originX_ + cell_ * static_cast<float>(width_);
    const float maxZ = originZ_ + cell_ * static_cast<float>(depth_);
    // Rays are walked over the grid only, so whatever reaches beyond it is offered to every ray.
    if (lo.x() < originX_ || hi.x() > maxX || lo.z() < originZ_ || hi.z() > maxZ) return false;
    auto cell = [this](float v, float origin, int count) {
        // A box ending exactly on the grid's far edge gives an index equal to count; the clamp
        // puts it in the last cell.
        return std::clamp(static_cast<int>(std::floor((v - origin) / cell_)), 0, count - 1);
    };
    x0 = cell(lo.x(), originX_, width_);
    x1 = cell(hi.x(), originX_, width_);
    z0 = cell(lo.z(), originZ_, depth_);
    z1 = cell(hi.z(), originZ_, depth_);
    return true;
}

void RayGrid::BuildStatic(const btCollisionWorld& world) {
    staticDirty_ = false;
    movingDirty_ = true;
    entries_.clear();
    movingObjects_.clear();
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* o = objects[i];
        const btBroadphaseProxy* p = o->getBroadphaseHandle();
        if (!p || IsTrigger(o)) continue;
        if (Fixed(o))
            entries_.push_back({o, p->m_aabbMin, p->m_aabbMax});
        else
            movingObjects_.push_back(o);
    }
    staticCount_ = entries_.size();

    // The grid covers the static objects of ordinary size.
    btVector3 lo(1e30f, 0, 1e30f), hi(-1e30f, 0, -1e30f);
    for (const Entry& e : entries_) {
        btVector3 size = e.hi - e.lo;
        if (size.x() > kExtentObjectLimit || size.z() > kExtentObjectLimit) continue;
        lo.setMin(e.lo);
        hi.setMax(e.hi);
    }
    // lo still above hi means no object of ordinary size was found, so the oversized ones set the
    // extent after all. With no static objects either, the grid is 2 by 2 cells around the world's
    // origin.
    if (lo.x() > hi.x()) {
        for (const Entry& e : entries_) {
            lo.setMin(e.lo);
            hi.setMax(e.hi);
        }
    }
    if (lo.x() > hi.x()) lo = hi = btVector3(0, 0, 0);
    const float extent = std::max(hi.x() - lo.x(), hi.z() - lo.z());
    // An extent of 1000 m keeps 16 m cells; 16384 m gives 16384 / 512 = 32 m cells.
    cell_ = std::max(kCellSize, extent / static_cast<float>(kMaxCellsPerSide));
    originX_ = lo.x() - cell_;
    originZ_ = lo.z() - cell_;
    // The two extra cells leave a margin around the static objects: 1000 m at 16 m is 63 cells,
    // plus 2 is 65.
    width_ = static_cast<int>(std::ceil((hi.x() - lo.x()) / cell_)) + 2;
    depth_ = static_cast<int>(std::ceil((hi.z() - lo.z()) / cell_)) + 2;

    // Counting pass, then filling: one array of entries for all cells.
    const size_t cells = static_cast<size_t>(width_) * static_cast<size_t>(depth_);
    staticStart_.assign(cells + 1, 0);
    large_.clear();
    outside_.clear();
    // Runs twice and must place the same entries both times, since the second pass writes into
    // room counted by the first. Codes: -1 is outside the grid, -2 is over too many cells.
    auto each = [&](auto&& place) {
        for (uint32_t i = 0; i < staticCount_; ++i) {
            int x0, z0, x1, z1;
            const Entry& e = entries_[i];
            if (!Cells(e.lo, e.hi, x0, z0, x1, z1)) {
                place(i, -1);
                continue;
            }
            if ((x1 - x0 + 1) * (z1 - z0 + 1) > kLargeCells) {
                place(i, -2);
                continue;
            }
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) place(i, z * width_ + x);
        }
    };
    each([&](uint32_t i, int c) {
        if (c == -1)
            outside_.push_back(i);
        else if (c == -2)
            large_.push_back(i);
        else
            ++staticStart_[static_cast<size_t>(c) + 1];
    });
    // Counts sit one slot up, so the running sum turns them into starts: counts 2, 0, 3 become 0,
    // 2, 2, 5, and cell c owns items from start c up to start c + 1.
    for (size_t c = 0; c < cells; ++c) staticStart_[c + 1] += staticStart_[c];
    staticItems_.assign(staticStart_.back(), 0);
    std::vector<uint32_t> fill(staticStart_.begin(), staticStart_.end() - 1);
    each([&](uint32_t i, int c) {
        if (c >= 0) staticItems_[fill[static_cast<size_t>(c)]++] = i;
    });
    largeStatic_ = large_.size();
    outsideStatic_ = outside_.size();
}

void RayGrid::BuildMoving() {
    movingDirty_ = false;
    // Cuts the shared arrays back to their static part, dropping the moving entries of the last
    // build.
    entries_.resize(staticCount_);
    large_.resize(largeStatic_);
    outside_.resize(outsideStatic_);
    moving_.clear();
    for (btCollisionObject* o : movingObjects_) {
        const btBroadphaseProxy* p = o->getBroadphaseHandle();
        if (!p) continue;
        const auto i = static_cast<uint32_t>(entries_.size());
        entries_.push_back({o, p->m_aabbMin, p->m_aabbMax});
        int x0, z0, x1, z1;
        if (!Cells(p->m_aabbMin, p->m_aabbMax, x0, z0, x1, z1)) {
            outside_.push_back(i);
            continue;
        }
        if ((x1 - x0 + 1) * (z1 - z0 + 1) > kLargeCells) {
            large_.push_back(i);
            continue;
        }
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) moving_.emplace_back(static_cast<uint32_t>(z * width_ + x), i);
    }
    // Walk and InBox find a cell's entries by binary search, which needs this order.
    std::sort(moving_.begin(), moving_.end());
    // New slots start at 0, a number no query uses, so a new entry never counts as already
    // offered.
    if (seen_.size() < entries_.size()) seen_.resize(entries_.size() + 64, 0);
}

}  // namespace engine
