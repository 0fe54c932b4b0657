/*
 * Builds Bullet's quantized triangle tree for a static mesh and lays grids over it, so a short ray
 * visits a few stretches of the node array instead of starting at the root. Build must run first:
 * it makes the node bounds, margin, runs and tops that the const queries read. Raycast asks Runs
 * for a block, then Walk tests its nodes and LeafTriangles passes the triangles of leaves it meets
 * to the callback; without a block the shape's own raycast is used. Above reads the tops instead
 * of the tree.
 */
#include "platform/physics/MeshRayTree.h"

#include <algorithm>
#include <cmath>

#include <LinearMath/btAabbUtil2.h>

namespace engine {

namespace {

// The grids' cell sizes (m): a ray uses the finer whose two by two cells hold it. Wheels' rays fit
// the first. Longer rays walk from the root: they mostly run above the road, and the tree's
// boxes, tight in height, turn them away near the top.
constexpr float kCellSizes[] = {1.5f, 4};
constexpr int kMaxCellsPerSide = 1024;
// Leaves of a block this close in the node array share one run: the nodes between cost less to
// test than a run of their own.
constexpr uint32_t kRunGap = 3;

// The leaf's triangle to the ray test, as the shape's performRaycast hands it over.
struct LeafTriangles {
    btStridingMeshInterface* mesh;
    btTriangleCallback* callback;
    void operator()(int subPart, int triangleIndex) const {
        btVector3 triangle[3];
        const unsigned char* vertexBase;
        int vertexCount, stride, indexStride, faceCount;
        PHY_ScalarType type, indexType;
        const unsigned char* indexBase;
        mesh->getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, type, stride, &indexBase,
                                               indexStride, faceCount, indexType, subPart);
        // The casts hold only for float vertices and int indices, which PlainMesh checks before
        // any grid is made; without grids Walk is not reached. Corners are scaled here because the
        // mesh interface stores them unscaled.
        const auto* indices = reinterpret_cast<const unsigned int*>(indexBase + triangleIndex * indexStride);
        const btVector3& scaling = mesh->getScaling();
        for (int j = 2; j >= 0; j--) {
            const auto* v =
                reinterpret_cast<const float*>(vertexBase + static_cast<int>(indices[j]) * stride);
            triangle[j] = btVector3(v[0] * scaling.getX(), v[1] * scaling.getY(), v[2] * scaling.getZ());
        }
        callback->processTriangle(triangle, subPart, triangleIndex);
        mesh->unLockReadOnlyVertexBase(subPart);
    }
};

bool PlainMesh(btStridingMeshInterface* mesh) {
    for (int part = 0; part < mesh->getNumSubParts(); ++part) {
        const unsigned char* vertexBase;
        const unsigned char* indexBase;
        int vertexCount, stride, indexStride, faceCount;
        PHY_ScalarType type, indexType;
        mesh->getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, type, stride, &indexBase,
                                               indexStride, faceCount, indexType, part);
        mesh->unLockReadOnlyVertexBase(part);
        if (type != PHY_FLOAT || indexType != PHY_INTEGER) return false;
    }
    return true;
}

// Positions off the grid are clamped to its edge cells, so a box outside is still compared with
// something: with origin 0, cell 1.5 and 8 cells, 4 gives 2, -3 gives 0 and 50 gives 7.
int CellOf(float v, float origin, float cell, int count) {
    return std::clamp(static_cast<int>(std::floor((v - origin) / cell)), 0, count - 1);
}

}  // namespace

void MeshRayTree::Build(btBvhTriangleMeshShape& shape) {
    build(shape.getMeshInterface(), true, shape.getLocalAabbMin(), shape.getLocalAabbMax());
    shape.setOptimizedBvh(this, shape.getLocalScaling());
    grids_.clear();
    bounds_.clear();
    plain_ = PlainMesh(shape.getMeshInterface());
    // Grids and bounds were emptied above, so leaving here makes Raycast use the shape's own walk
    // and Above return false, with nothing left from an earlier Build.
    if (!plain_ || !m_useQuantization || m_curNodeIndex <= 0) return;
    // Every node's bounds as the walk tests them, worked out once instead of at every visit.
    bounds_.resize(2 * m_curNodeIndex);
    for (int i = 0; i < m_curNodeIndex; ++i) {
        bounds_[2 * i] = unQuantize(m_quantizedContiguousNodes[i].m_quantizedAabbMin);
        bounds_[2 * i + 1] = unQuantize(m_quantizedContiguousNodes[i].m_quantizedAabbMax);
    }
    // Leaf bounds are a few quanta coarser than their triangles; the margin covers that and rounding.
    const float quantum = 1 / std::min({m_bvhQuantization.x(), m_bvhQuantization.y(), m_bvhQuantization.z()});
    margin_ = std::max(0.05f, 4 * quantum);
    float loX = 1e30f, loZ = 1e30f, hiX = -1e30f, hiZ = -1e30f;
    for (int i = 0; i < m_curNodeIndex; ++i) {
        const btQuantizedBvhNode& n = m_quantizedContiguousNodes[i];
        if (!n.isLeafNode()) continue;
        btVector3 lo = unQuantize(n.m_quantizedAabbMin), hi = unQuantize(n.m_quantizedAabbMax);
        loX = std::min(loX, lo.x());
        loZ = std::min(loZ, lo.z());
        hiX = std::max(hiX, hi.x());
        hiZ = std::max(hiZ, hi.z());
    }
    if (!(loX <= hiX && loZ <= hiZ)) return;
    const float extent = std::max(hiX - loX, hiZ - loZ);
    float last = 0;
    for (float size : kCellSizes) {
        // Widens the cells on a large mesh to respect the cap; the 2 leaves room for the border
        // cells BuildGrid adds. An extent of 2044 m gives cells of 2 m and 4 m, while 5110 m gives
        // 5 m for both sizes, so the second grid would repeat the first and is skipped.
        const float cell = std::max(size, extent / static_cast<float>(kMaxCellsPerSide - 2));
        if (cell <= last) continue;
        last = cell;
        grids_.emplace_back();
        BuildGrid(grids_.back(), cell, loX, loZ, hiX, hiZ);
    }
    if (!grids_.empty()) BuildTops(grids_.back());
}

void MeshRayTree::BuildTops(Grid& g) const {
    g.tops.assign(static_cast<size_t>(g.width) * static_cast<size_t>(g.depth), -1e30f);
    for (int i = 0; i < m_curNodeIndex; ++i) {
        const btQuantizedBvhNode& n = m_quantizedContiguousNodes[i];
        if (!n.isLeafNode()) continue;
        const btVector3& lo = bounds_[2 * i];
        const btVector3& hi = bounds_[2 * i + 1];
        const int x0 = CellOf(lo.x() - margin_, g.originX, g.cell, g.width);
        const int x1 = CellOf(hi.x() + margin_, g.originX, g.cell, g.width);
        const int z0 = CellOf(lo.z() - margin_, g.originZ, g.cell, g.depth);
        const int z1 = CellOf(hi.z() + margin_, g.originZ, g.cell, g.depth);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                float& top = g.tops[static_cast<size_t>(z * g.width + x)];
                top = std::max(top, hi.y());
            }
    }
}

bool MeshRayTree::Above(const btVector3& lo, const btVector3& hi) const {
    if (grids_.empty() || grids_.back().tops.empty()) return false;
    const Grid& g = grids_.back();
    // Finite differences mean both ends are finite, which CellOf needs before its cast to int. An
    // inverted box is refused, since the loops below could skip its cells and answer true.
    if (!(lo.x() <= hi.x() && lo.z() <= hi.z()) || !std::isfinite(lo.y()) ||
        !std::isfinite(hi.x() - lo.x()) || !std::isfinite(hi.z() - lo.z()))
        return false;
    const int x0 = CellOf(lo.x() - margin_, g.originX, g.cell, g.width);
    const int x1 = CellOf(hi.x() + margin_, g.originX, g.cell, g.width);
    const int z0 = CellOf(lo.z() - margin_, g.originZ, g.cell, g.depth);
    const int z1 = CellOf(hi.z() + margin_, g.originZ, g.cell, g.depth);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
            if (!(lo.y() > g.tops[static_cast<size_t>(z * g.width + x)] + margin_ + kClearance)) return false;
    return true;
}

void MeshRayTree::BuildGrid(Grid& g, float cell, float loX, float loZ, float hiX, float hiZ) const {
    g.cell = cell;
    // The grid starts one cell before the lowest leaf bound and ends at least one past the
    // highest, so a ray at the mesh's edge can still fit with its margin. Bounds 0 to 10 with 1.5
    // m cells give an origin of -1.5 and 9 cells, up to 12.
    g.originX = loX - cell;
    g.originZ = loZ - cell;
    g.width = static_cast<int>(std::ceil((hiX - loX) / cell)) + 2;
    g.depth = static_cast<int>(std::ceil((hiZ - loZ) / cell)) + 2;
    const size_t blocks = static_cast<size_t>(g.width) * static_cast<size_t>(g.depth);
    // Block (x, z) holds cells x..x+1 by z..z+1. Each leaf goes to every block that holds a cell its
    // bounds (and the margin) reach: counted, then filled in node order.
    auto each = [&](auto&& place) {
        for (int i = 0; i < m_curNodeIndex; ++i) {
            const btQuantizedBvhNode& n = m_quantizedContiguousNodes[i];
            if (!n.isLeafNode()) continue;
            btVector3 lo = unQuantize(n.m_quantizedAabbMin), hi = unQuantize(n.m_quantizedAabbMax);
            // One less than the first cell, because block x also holds cell x + 1: a leaf in cells
            // 3 to 4 belongs to blocks 2 to 4.
            int x0 = std::max(0, CellOf(lo.x() - margin_, g.originX, cell, g.width) - 1);
            int x1 = CellOf(hi.x() + margin_, g.originX, cell, g.width);
            int z0 = std::max(0, CellOf(lo.z() - margin_, g.originZ, cell, g.depth) - 1);
            int z1 = CellOf(hi.z() + margin_, g.originZ, cell, g.depth);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x)
                    place(static_cast<size_t>(z * g.width + x), static_cast<uint32_t>(i));
        }
    };
    // Counts go one place up so the running sum turns them into first positions: 2, 0 and 3 leaves
    // give 0, 2, 2, 5.
    std::vector<uint32_t> start(blocks + 1, 0);
    each([&](size_t b, uint32_t) { ++start[b + 1]; });
    for (size_t b = 0; b < blocks; ++b) start[b + 1] += start[b];
    std::vector<uint32_t> leaves(start.back());
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    each([&](size_t b, uint32_t i) { leaves[fill[b]++] = i; });

    g.start.assign(blocks + 1, 0);
    g.runs.clear();
    for (size_t b = 0; b < blocks; ++b) {
        g.start[b] = static_cast<uint32_t>(g.runs.size());
        for (uint32_t k = start[b]; k < start[b + 1]; ++k) {
            const uint32_t leaf = leaves[k];
            // Needs the block's leaves in rising node order, which the fill gives. After leaf 10
            // the run ends at 11, so leaf 14 extends it to 15, while leaf 15 would open a new one.
            // The size check stops a block from extending the previous block's run.
            if (g.runs.size() > g.start[b] && leaf <= g.runs.back() + kRunGap) {
                g.runs.back() = leaf + 1;
                continue;
            }
            g.runs.push_back(leaf);
            g.runs.push_back(leaf + 1);
        }
    }
    g.start[blocks] = static_cast<uint32_t>(g.runs.size());
}

bool MeshRayTree::Runs(const btVector3& from, const btVector3& to, const uint32_t*& first,
                       const uint32_t*& last) const {
    const float loX = std::min(from.x(), to.x()) - margin_, hiX = std::max(from.x(), to.x()) + margin_;
    const float loZ = std::min(from.z(), to.z()) - margin_, hiZ = std::max(from.z(), to.z()) + margin_;
    for (const Grid& g : grids_) {
        const float x0 = std::floor((loX - g.originX) / g.cell), x1 = std::floor((hiX - g.originX) / g.cell);
        const float z0 = std::floor((loZ - g.originZ) / g.cell), z1 = std::floor((hiZ - g.originZ) / g.cell);
        // Within the grid (this also turns away rays that are not finite) and one block.
        if (!(x0 >= 0 && z0 >= 0 && x1 < static_cast<float>(g.width) && z1 < static_cast<float>(g.depth)))
            return false;
        // With an origin of 0 and 1.5 m cells, a span of 1.4 to 3.2 touches cells 0 to 2 and moves
        // on to the next grid, where 4 m cells hold it in cell 0.
        if (x1 - x0 > 1 || z1 - z0 > 1) continue;
        const size_t block = static_cast<size_t>(z0) * static_cast<size_t>(g.width) + static_cast<size_t>(x0);
        first = g.runs.data() + g.start[block];
        last = g.runs.data() + g.start[block + 1];
        return true;
    }
    return false;
}

// The per-node tests are Bullet's own (btQuantizedBvh::walkStacklessQuantizedTreeAgainstRay for a
// ray, no box cast), with the ray's set-up done once for all the runs.
template <class Leaf>
void MeshRayTree::Walk(Leaf& leaf, const btVector3& from, const btVector3& to, const uint32_t* first,
                       const uint32_t* last) const {
    btVector3 direction = to - from;
    direction.safeNormalize();
    // Taken while direction is still a unit vector, before the lines below turn it into inverses.
    // A ray 0.5 m straight down gives a length of 0.5, inverses of BT_LARGE_FLOAT, -1 and
    // BT_LARGE_FLOAT, and a sign set for y alone.
    const btScalar lambdaMax = direction.dot(to - from);
    direction[0] = direction[0] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / direction[0];
    direction[1] = direction[1] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / direction[1];
    direction[2] = direction[2] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / direction[2];
    const unsigned int sign[3] = {direction[0] < 0.0, direction[1] < 0.0, direction[2] < 0.0};
    btVector3 boxMin = from, boxMax = from;
    boxMin.setMin(to);
    boxMax.setMax(to);
    unsigned short queryMin[3], queryMax[3];
    // Rounds the lowest corner down and the highest up, so the integer box still encloses the
    // ray's and the cheap overlap test does not drop a node the ray meets.
    quantizeWithClamp(queryMin, boxMin, 0);
    quantizeWithClamp(queryMax, boxMax, 1);
    const btQuantizedBvhNode* nodes = &m_quantizedContiguousNodes[0];
    for (const uint32_t* r = first; r != last; r += 2) {
        const int end = static_cast<int>(r[1]);
        for (int i = static_cast<int>(r[0]); i < end;) {
            const btQuantizedBvhNode& node = nodes[i];
            btScalar param = 1.0;
            bool rayBox = false;
            if (testQuantizedAabbAgainstQuantizedAabb(queryMin, queryMax, node.m_quantizedAabbMin,
                                                      node.m_quantizedAabbMax)) {
                rayBox = btRayAabb2(from, direction, sign, &bounds_[2 * i], param, 0.0f, lambdaMax);
            }
            const bool isLeaf = node.isLeafNode();
            if (isLeaf && rayBox) leaf(node.getPartId(), node.getTriangleIndex());
            // A missed inner node skips its whole subtree: from node 20 with an escape index of 6
            // the walk goes to 26, perhaps past end. A leaf steps by 1 instead, since its field
            // holds the part and triangle rather than an escape index.
            i += rayBox || isLeaf ? 1 : node.getEscapeIndex();
        }
    }
}

void MeshRayTree::Raycast(btBvhTriangleMeshShape& shape, btTriangleCallback& callback, const btVector3& from,
                          const btVector3& to) const {
    const uint32_t *first, *last;
    if (!Runs(from, to, first, last)) {
        shape.performRaycast(&callback, from, to);
        return;
    }
    LeafTriangles triangles{shape.getMeshInterface(), &callback};
    Walk(triangles, from, to, first, last);
}

}  // namespace engine
