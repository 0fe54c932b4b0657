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

// A triangle mesh over more cells than this is cut into pieces.
constexpr int kPieceCells = 4;

}  // namespace

bool RayGrid::Fixed(const btCollisionObject* o) {
    return o->getInternalType() == btCollisionObject::CO_COLLISION_OBJECT && o->isStaticObject() &&
           !o->isKinematicObject() && o->getUserIndex3() != kMovedByCode;
}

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
    if (lo.x() > hi.x()) {
        for (const Entry& e : entries_) {
            lo.setMin(e.lo);
            hi.setMax(e.hi);
        }
    }
    if (lo.x() > hi.x()) lo = hi = btVector3(0, 0, 0);
    const float extent = std::max(hi.x() - lo.x(), hi.z() - lo.z());
    cell_ = std::max(kCellSize, extent / static_cast<float>(kMaxCellsPerSide));
    originX_ = lo.x() - cell_;
    originZ_ = lo.z() - cell_;
    width_ = static_cast<int>(std::ceil((hi.x() - lo.x()) / cell_)) + 2;
    depth_ = static_cast<int>(std::ceil((hi.z() - lo.z()) / cell_)) + 2;

    // Large meshes give way to their pieces (which come after the other static entries).
    for (uint32_t i = 0; i < staticCount_; ++i) {
        Entry& e = entries_[i];
        int x0, z0, x1, z1;
        const bool inside = Cells(e.lo, e.hi, x0, z0, x1, z1);
        if (inside && (x1 - x0 + 1) * (z1 - z0 + 1) <= kPieceCells) continue;
        if (e.object->getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) continue;
        if (!CutIntoPieces(e.object)) continue;
        btCollisionObject* o = e.object;
        e.shape = nullptr;
        e.object = nullptr;  // dropped below
        for (const Piece& piece : pieces_[o]) {
            Entry p{o, {}, {}, piece.shape.get()};
            piece.shape->getAabb(o->getWorldTransform(), p.lo, p.hi);
            entries_.push_back(p);
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return e.object == nullptr; });
    staticCount_ = entries_.size();

    // Counting pass, then filling: one array of entries for all cells.
    const size_t cells = static_cast<size_t>(width_) * static_cast<size_t>(depth_);
    staticStart_.assign(cells + 1, 0);
    large_.clear();
    outside_.clear();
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
    for (size_t c = 0; c < cells; ++c) staticStart_[c + 1] += staticStart_[c];
    staticItems_.assign(staticStart_.back(), 0);
    std::vector<uint32_t> fill(staticStart_.begin(), staticStart_.end() - 1);
    each([&](uint32_t i, int c) {
        if (c >= 0) staticItems_[fill[static_cast<size_t>(c)]++] = i;
    });
    largeStatic_ = large_.size();
    outsideStatic_ = outside_.size();
}

bool RayGrid::CutIntoPieces(btCollisionObject* o) {
    if (pieces_.count(o)) return !pieces_[o].empty();
    std::vector<Piece>& pieces = pieces_[o];
    auto* whole = static_cast<btBvhTriangleMeshShape*>(o->getCollisionShape());
    btStridingMeshInterface* source = whole->getMeshInterface();
    if (source->getNumSubParts() != 1) return false;
    const unsigned char* vertexBase = nullptr;
    const unsigned char* indexBase = nullptr;
    int vertexCount = 0, vertexStride = 0, indexStride = 0, faceCount = 0;
    PHY_ScalarType vertexType, indexType;
    source->getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride, &indexBase,
                                             indexStride, faceCount, indexType, 0);
    const bool plain = vertexType == PHY_FLOAT && indexType == PHY_INTEGER && indexStride == 3 * sizeof(int);
    if (!plain) {
        source->unLockReadOnlyVertexBase(0);
        return false;
    }
    const btVector3 scaling = source->getScaling();
    const btTransform& pose = o->getWorldTransform();
    const auto* index = reinterpret_cast<const int*>(indexBase);
    auto vertex = [&](int i) {
        const auto* v = reinterpret_cast<const float*>(vertexBase + static_cast<size_t>(i) * vertexStride);
        return btVector3(v[0] * scaling.x(), v[1] * scaling.y(), v[2] * scaling.z());
    };
    // Each triangle goes to the cell its centre lies over; a piece's bounds then reach a little
    // beyond its cell, and it is placed in every cell they cover.
    std::map<int, std::vector<int>> byCell;
    for (int f = 0; f < faceCount; ++f) {
        const int* t = index + 3 * f;
        btVector3 centre = pose * ((vertex(t[0]) + vertex(t[1]) + vertex(t[2])) / 3);
        int cx = static_cast<int>(std::floor((centre.x() - originX_) / cell_));
        int cz = static_cast<int>(std::floor((centre.z() - originZ_) / cell_));
        std::vector<int>& list = byCell[cz * 65536 + cx];
        list.insert(list.end(), t, t + 3);
    }
    source->unLockReadOnlyVertexBase(0);
    for (auto& [cell, indices] : byCell) {
        Piece& piece = pieces.emplace_back();
        piece.indices = std::move(indices);
        piece.mesh = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(piece.indices.size() / 3), piece.indices.data(), 3 * sizeof(int), vertexCount,
            const_cast<btScalar*>(reinterpret_cast<const btScalar*>(vertexBase)), vertexStride);
        piece.shape = std::make_unique<btBvhTriangleMeshShape>(piece.mesh.get(), true, false);
        piece.shape->setLocalScaling(scaling);
        piece.shape->setMargin(whole->getMargin());
        piece.shape->buildOptimizedBvh();
    }
    return !pieces.empty();
}

void RayGrid::BuildMoving() {
    movingDirty_ = false;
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
    std::sort(moving_.begin(), moving_.end());
    if (seen_.size() < entries_.size()) seen_.resize(entries_.size() + 64, 0);
}

}  // namespace engine
