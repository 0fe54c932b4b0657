// Meshes built at run time: positions, normals, tangents, uvs, 8-bit colours and triangle lists
// (one per sub-mesh, matched to a renderer's materials). Front faces wind clockwise when seen from
// the side their normal points to, which is how the left-handed world reads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector.h"
#include "platform/render/Bounds.h"
#include "platform/render/GpuHandle.h"

namespace engine {

// Up to four bones move a skinned vertex; the weights of a vertex add up to 1.
struct BoneWeight {
    int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
    float weight0 = 1, weight1 = 0, weight2 = 0, weight3 = 0;
    bool operator==(const BoneWeight&) const = default;
};

class Mesh : public Asset {
  public:
    Mesh() = default;
    explicit Mesh(std::string meshName) { name = std::move(meshName); }
    ~Mesh() override = default;
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector4>& tangents() const { return tangents_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Color32>& colors32() const { return colors_; }
    // Skinning: per-vertex bone weights and, per bone, the inverse of its pose when the mesh was
    // bound (mesh space to the bone's space).
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    // How many weight slots any vertex uses (1 to 4; 0 without weights): a skinned draw of a mesh
    // whose vertices each follow one bone skips the other three.
    int boneInfluences() const { return boneInfluences_; }
    const std::vector<Matrix4x4>& bindposes() const { return bindposes_; }
    // All sub-meshes' indices, in order.
    std::vector<int> triangles() const;
    const std::vector<int>& GetTriangles(int submesh) const;
    int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> n);
    void SetTangents(std::vector<Vector4> t);
    void SetUVs(std::vector<Vector2> uv);
    void SetColors(std::vector<Color32> c);
    void SetBoneWeights(std::vector<BoneWeight> w);
    void SetBindposes(std::vector<Matrix4x4> b);
    // Indices out of the vertex range are refused (logged) rather than sent to the GPU.
    bool SetTriangles(std::vector<int> indices, int submesh = 0);
    void SetSubMeshCount(int count);

    // Removes all vertex data and triangles; the name and dynamic flag stay.
    void Clear();
    void RecalculateBounds();
    void RecalculateNormals();
    void RecalculateTangents();

    const Bounds& bounds() const { return bounds_; }
    // Explicit bounds stay as set until the next RecalculateBounds.
    void SetBounds(const Bounds& b) { bounds_ = b; }

    // Frequently rewritten meshes keep one growing GPU buffer instead of reallocating.
    void MarkDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }

    // Bumped on every change; the renderer uploads when it differs from what it last sent.
    uint64_t version() const { return version_; }

    // Every attribute array is empty or as long as the vertex array, every index is in range,
    // each triangle list is a multiple of three long and every bone index has a bind pose.
    bool IsValid(std::string* problem = nullptr) const;

    // Renderer-side copy; not part of the mesh's value.
    std::unique_ptr<GpuHandle>& gpu() const { return gpu_; }

  private:
    void Touch() { ++version_; }

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<Vector2> uv_;
    std::vector<Color32> colors_;
    std::vector<BoneWeight> boneWeights_;
    int boneInfluences_ = 0;
    std::vector<Matrix4x4> bindposes_;
    std::vector<std::vector<int>> submeshes_{1};
    Bounds bounds_;
    bool dynamic_ = false;
    uint64_t version_ = 1;
    mutable std::unique_ptr<GpuHandle> gpu_;
};

}  // namespace engine
