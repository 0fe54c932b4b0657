/*
 * Holds a collider's triangles and presents them to the physics code as a shape description and a
 * key. DescribeShape and ShapeKey turn down the same case, no mesh or no vertices, and must stay
 * in step: what one describes, the other has to mix in.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshCollider)

void MeshCollider::SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices) {
    auto m = std::make_shared<TriangleMeshData>();
    m->name = gameObject() ? name() + " triangles" : "triangles";
    m->vertices = std::move(vertices);
    m->indices = std::move(indices);
    // A new object with a raised version leaves other users of the old mesh alone, and keeps the
    // key changing even if a later mesh lands at an address used before.
    m->version = sharedMesh ? sharedMesh->version + 1 : 1;
    sharedMesh = std::move(m);
    if (worldLink().system) worldLink().system->MarkDirty();
}

void MeshCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    Field(r, "sharedMesh", sharedMesh);
    Field(r, "convex", convex);
}

bool MeshCollider::DescribeShape(ShapeDesc& out) const {
    if (!sharedMesh || sharedMesh->vertices.empty()) return false;
    out.kind = ShapeDesc::Kind::TriangleMesh;
    out.mesh = sharedMesh;
    out.convex = convex;
    return true;
}

size_t MeshCollider::ShapeKey() const {
    // The same key whatever the kind of shape the mesh makes, without copying the mesh's handle.
    const TriangleMeshData* m = sharedMesh.get();
    if (!m || m->vertices.empty()) return 0;
    ShapeKeyMix h(static_cast<size_t>(ShapeDesc::Kind::TriangleMesh) + 1);
    h.Add(static_cast<const void*>(m));
    h.Add(static_cast<size_t>(m->version));
    h.Add(static_cast<size_t>(convex ? 1 : 2));
    return h.value;
}

}  // namespace engine
