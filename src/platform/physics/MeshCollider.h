#pragma once

#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/TriangleMeshData.h"

namespace engine {

// Triangles as a collider. Concave meshes (tracks, walls) are static geometry only; with `convex`
// the hull of the points is used instead, which a moving body may carry.
class MeshCollider : public Collider {
    ENGINE_COMPONENT(MeshCollider)
  public:
    // Shared triangles: many colliders can use one track. Scene files name a TriangleMeshData
    // asset made by the track builder.
    std::shared_ptr<TriangleMeshData> sharedMesh;
    bool convex = false;

    // Copies the triangles into a new mesh of this collider's own (e.g. from a render mesh's
    // vertices() and triangles()).
    void SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices);

    void Reflect(Reflector& r) override;
    bool DescribeShape(ShapeDesc& out) const override;
    size_t ShapeKey() const override;
};

}  // namespace engine
