// Draws a skinned mesh: each vertex follows up to four bones by its weights. The bone matrices
// (each bone's pose times its bind pose) go to the vertex shader, which moves the vertices on the
// GPU; SkinnedVertices does the same sum on the CPU for bounds, picking and tests. Lit materials
// ("Standard") draw skinned; any other shader draws the mesh unposed at this object.
#pragma once

#include <memory>
#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
    ENGINE_COMPONENT(SkinnedMeshRenderer)
  public:
    // The most bones one skinned draw takes (the shader's matrix array).
    static constexpr int kMaxBones = 40;

    std::shared_ptr<Mesh> sharedMesh;   // carries the bone weights and bind poses
    std::vector<Ref<Transform>> bones;  // one per bind pose, in the mesh's bone order
    // Bounds in the root bone's frame (or this object's when unset), grown a little so poses fit.
    Bounds localBounds;
    Ref<Transform> rootBone;

    // World matrix of each bone times its bind pose: mesh space to world. A missing bone leaves the
    // mesh where this object stands. Empty when the mesh has no skin or too many bones.
    void BoneMatrices(std::vector<Matrix4x4>& out) const;
    // The skinned vertices in world space.
    std::vector<Vector3> SkinnedVertices() const;

    Bounds worldBounds() const override;
    void Reflect(Reflector& r) override;
};

}  // namespace engine
