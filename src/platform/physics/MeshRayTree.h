// The triangle tree of a static mesh, with grids over it for rays. Internal to platform/physics.
//
// A race track's road is one long winding mesh, and a ray walks its whole tree from the root: the
// boxes of the upper nodes, each around runs of road far apart, cover much of the track, so a
// wheel's half-metre ray down onto the road opens some forty nodes on its way. Here fine grids lie
// over the mesh (in its own frame), and each block of two by two cells keeps the runs of the tree's
// node array that hold the leaves within it. A ray that fits in a block walks only its runs, with
// the same tests per node as Bullet's walk from the root. A leaf passes those tests only inside
// nodes that pass them too (their boxes hold its box), so the ray meets the same triangles in the
// same order and reports the same hits. A ray that fits in no block walks from the root.
#pragma once

#include <cstdint>
#include <vector>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>

namespace engine {

ATTRIBUTE_ALIGNED16(class) MeshRayTree final : public btOptimizedBvh {
  public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    // Builds the tree of `shape` (made without one, its scaling set) as its own buildOptimizedBvh
    // would, hands it to the shape, and lays the grids over it. The tree must outlive the shape.
    void Build(btBvhTriangleMeshShape & shape);

    // The ray from..to (in the mesh's frame) through the mesh's triangles: the same calls of
    // callback.processTriangle, in the same order, as the shape's performRaycast makes.
    void Raycast(btBvhTriangleMeshShape & shape, btTriangleCallback & callback, const btVector3& from,
                 const btVector3& to) const;

    // The box lo..hi (in the mesh's frame) lies clear above every triangle under it: a sweep there
    // cannot meet the mesh. False whenever that is not sure.
    bool Above(const btVector3& lo, const btVector3& hi) const;

  private:
    // Height left between a box and the highest triangle under it, for rounding in Bullet's tests.
    static constexpr float kClearance = 0.05f;
    struct Grid {
        float cell = 0, originX = 0, originZ = 0;
        int width = 0, depth = 0;
        std::vector<uint32_t> start;  // per block, where its runs begin in runs (+1 at the end)
        std::vector<uint32_t> runs;   // pairs: first node, one past the last
        std::vector<float> tops;      // per cell, the highest leaf bound reaching it (coarsest grid only)
    };
    void BuildGrid(Grid & grid, float cell, float loX, float loZ, float hiX, float hiZ) const;
    void BuildTops(Grid & grid) const;
    // The runs of the finest block the ray fits in; false when it fits in none.
    bool Runs(const btVector3& from, const btVector3& to, const uint32_t*& first, const uint32_t*& last)
        const;
    // Bullet's walk of the quantized tree against a ray, over the given runs of nodes.
    template <class Leaf>
    void Walk(Leaf & leaf, const btVector3& from, const btVector3& to, const uint32_t* first,
              const uint32_t* last) const;

    btAlignedObjectArray<btVector3> bounds_;  // per node, its box: lowest corner, then highest
    std::vector<Grid> grids_;                 // finest first
    float margin_ = 0.05f;                    // m around leaves and rays, beyond the tree's rounding
    bool plain_ = false;                      // float vertices and int indices: triangles read here
};

}  // namespace engine
