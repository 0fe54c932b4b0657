/*
 * Poses a skinned mesh on the CPU side: bone matrices, world-space vertices and bounds.
 * SkinnedVertices builds on BoneMatrices, blending four of its matrices per vertex, and falls back
 * to the object's own transform when that list comes back empty. worldBounds uses neither; it
 * moves one stored box with the root bone.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SkinnedMeshRenderer)

void SkinnedMeshRenderer::Reflect(Reflector& r) {
    Renderer::Reflect(r);
    Field(r, "sharedMesh", sharedMesh);
    Field(r, "bones", bones);
    Field(r, "rootBone", rootBone);
}

void SkinnedMeshRenderer::BoneMatrices(std::vector<Matrix4x4>& out) const {
    out.clear();
    if (!sharedMesh) return;
    const auto& bind = sharedMesh->bindposes();
    // Exactly kMaxBones still passes; one more gives an empty list, not a shortened one.
    if (bind.empty() || static_cast<int>(bind.size()) > kMaxBones) return;
    out.resize(bind.size());
    Matrix4x4 self = transform()->localToWorldMatrix();
    for (size_t i = 0; i < bind.size(); ++i) {
        const Transform* t = i < bones.size() ? bones[i].get() : nullptr;
        // Read from the right: the bind pose takes a mesh-space point into the bone's frame, the
        // bone's pose takes it to the world.
        out[i] = t ? t->localToWorldMatrix() * bind[i] : self;
    }
}

std::vector<Vector3> SkinnedMeshRenderer::SkinnedVertices() const {
    std::vector<Vector3> out;
    if (!sharedMesh) return out;
    const auto& v = sharedMesh->vertices();
    const auto& w = sharedMesh->boneWeights();
    std::vector<Matrix4x4> m;
    BoneMatrices(m);
    out.resize(v.size());
    Matrix4x4 self = transform()->localToWorldMatrix();
    for (size_t i = 0; i < v.size(); ++i) {
        if (m.empty() || i >= w.size()) {
            out[i] = self.MultiplyPoint3x4(v[i]);
            continue;
        }
        const BoneWeight& b = w[i];
        // The sum is not normalised, so the weights must add up to 1, and each index must be below
        // the bind pose count.
        Vector3 p = m[b.boneIndex0].MultiplyPoint3x4(v[i]) * b.weight0 +
                    m[b.boneIndex1].MultiplyPoint3x4(v[i]) * b.weight1 +
                    m[b.boneIndex2].MultiplyPoint3x4(v[i]) * b.weight2 +
                    m[b.boneIndex3].MultiplyPoint3x4(v[i]) * b.weight3;
        out[i] = p;
    }
    return out;
}

Bounds SkinnedMeshRenderer::worldBounds() const {
    if (!sharedMesh || sharedMesh->vertexCount() == 0) return {};
    const Transform* frame = rootBone ? rootBone.get() : transform();
    // Zero extents count as unset.
    Bounds local = localBounds.extents == Vector3::zero() ? sharedMesh->bounds() : localBounds;
    return local.Transformed(frame->localToWorldMatrix());
}

}  // namespace engine
