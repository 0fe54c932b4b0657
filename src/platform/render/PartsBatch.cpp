/*
 * Gathers the mesh renderers under one object into skinned meshes, so that many rigid parts draw
 * as a few. Merge sorts the parts that qualify by shadow flags and levels of detail, splits each
 * group at the bone limit and passes every batch of two or more parts to Build. Build copies the
 * vertices and makes a child object whose renderer uses the parts' own transforms as bones. The
 * merged renderer then replaces its parts in the level-of-detail group, and their own renderers
 * are switched off.
 */
#include "platform/render/PartsBatch.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/LODGroup.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshMerging.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(PartsBatch)

namespace {

// How far a part may move from where it was at the merge (lean, steering, suspension, a rider's
// head) and stay inside the merged bounds.
constexpr float kPoseMargin = 1.0f;  // m

// Skinned drawing takes lit materials only; see-through parts keep their own order.
bool Mergeable(const MeshRenderer& r) {
    if (!HasMergeableMesh(r)) return false;
    for (const auto& m : r.sharedMaterials)
        if (!m || !m->shader() || m->shader()->program != ShaderProgram::Lit || m->isTransparent())
            return false;
    return true;
}

// A transform's position in bones is the bone index written into the vertices. Each transform is
// listed once, so parts that share a transform share a bone.
struct Batch {
    std::vector<MeshRenderer*> parts;
    std::vector<const Transform*> bones;
};

SkinnedMeshRenderer* Build(GameObject& root, const Batch& batch, bool castShadows, bool receiveShadows) {
    // One sub-mesh per material, in the order the materials first appear.
    std::vector<std::shared_ptr<Material>> materials;
    for (MeshRenderer* r : batch.parts)
        for (const auto& m : r->sharedMaterials)
            if (std::find(materials.begin(), materials.end(), m) == materials.end()) materials.push_back(m);
    std::vector<std::vector<int>> triangles(materials.size());
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<Color32> col;
    std::vector<BoneWeight> weights;
    // Each sub-mesh's vertices lie together: the rasteriser shades the whole range a draw's
    // indices span, so interleaved sub-meshes would each pay for all the others' vertices.
    for (size_t m = 0; m < materials.size(); ++m)
        for (MeshRenderer* r : batch.parts) {
            const Mesh& mesh = *r->GetComponent<MeshFilter>()->sharedMesh;
            // Merge lists a part's transform in bones before it adds the part, so the search
            // succeeds; a miss would give bones.size(), one past the last bone.
            const int bone = static_cast<int>(
                std::find(batch.bones.begin(), batch.bones.end(), r->transform()) - batch.bones.begin());
            for (int s = 0; s < mesh.subMeshCount(); ++s) {
                if (r->sharedMaterials[static_cast<size_t>(s)] != materials[m]) continue;
                // The map starts afresh for each sub-mesh: a vertex is copied on first use and
                // reused after that. With 10 vertices already in v, the indices 0 1 2 2 1 3 become
                // 10 11 12 12 11 13, six indices but four new vertices. Vertices that no triangle
                // uses are dropped, and one used by two sub-meshes is copied for each.
                std::vector<int> remap(static_cast<size_t>(mesh.vertexCount()), -1);
                for (int i : mesh.GetTriangles(s)) {
                    const auto k = static_cast<size_t>(i);
                    if (remap[k] < 0) {
                        // Vertices stay in the part's own frame: its bone (identity bind pose) places them.
                        remap[k] = static_cast<int>(v.size());
                        v.push_back(mesh.vertices()[k]);
                        // Parts without normals, UVs or colours get filler values, because these
                        // arrays must stay as long as v.
                        n.push_back(mesh.normals().empty() ? Vector3(0, 1, 0) : mesh.normals()[k]);
                        uv.push_back(mesh.uv().empty() ? Vector2(0, 0) : mesh.uv()[k]);
                        col.push_back(mesh.colors32().empty() ? Color32(255, 255, 255, 255)
                                                              : mesh.colors32()[k]);
                        BoneWeight w;
                        w.boneIndex0 = bone;
                        weights.push_back(w);
                    }
                    triangles[m].push_back(remap[k]);
                }
            }
        }
    // Bounds are gathered in the root's space. The merged object sits under the root with an
    // identity local transform, so the same box serves as its localBounds.
    const Matrix4x4 toRoot = root.transform()->worldToLocalMatrix();
    Bounds bounds;
    for (size_t i = 0; i < batch.parts.size(); ++i) {
        const MeshRenderer* r = batch.parts[i];
        Bounds b = r->GetComponent<MeshFilter>()->sharedMesh->bounds().Transformed(
            toRoot * r->transform()->localToWorldMatrix());
        if (i == 0) {
            bounds = b;
        } else {
            bounds.Encapsulate(b.min());
            bounds.Encapsulate(b.max());
        }
    }
    auto mesh = std::make_shared<Mesh>("Merged Parts");
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetUVs(std::move(uv));
    mesh->SetColors(std::move(col));
    mesh->SetSubMeshCount(static_cast<int>(triangles.size()));
    for (size_t s = 0; s < triangles.size(); ++s)
        mesh->SetTriangles(std::move(triangles[s]), static_cast<int>(s));
    mesh->SetBoneWeights(std::move(weights));
    mesh->SetBindposes(std::vector<Matrix4x4>(batch.bones.size(), Matrix4x4::identity()));

    GameObject* go = root.scene()->CreateGameObject("Merged Parts", root.transform());
    go->layer = root.layer;
    go->transform()->SetLocalPosition(Vector3::zero());
    go->transform()->SetLocalRotation(Quaternion::identity());
    go->transform()->SetLocalScale(Vector3::one());
    auto* skinned = go->AddComponent<SkinnedMeshRenderer>();
    skinned->sharedMesh = std::move(mesh);
    for (const Transform* t : batch.bones) skinned->bones.emplace_back(t);
    bounds.extents = bounds.extents + Vector3::one() * kPoseMargin;
    skinned->localBounds = bounds;
    skinned->sharedMaterials = std::move(materials);
    skinned->castShadows = castShadows;
    skinned->receiveShadows = receiveShadows;
    return skinned;
}

// The levels of detail (bits) that list the renderer.
unsigned LevelsOf(const LODGroup* group, const Renderer* r) {
    // Bit i stands for level i: a renderer listed in levels 0 and 2 gives binary 101, or 5. No
    // group, or no listing, gives 0.
    unsigned mask = 0;
    if (!group) return mask;
    const auto& lods = group->GetLODs();
    // The mask has 32 bits, and shifting past the last one is undefined, so later levels are left
    // out.
    for (size_t i = 0; i < lods.size() && i < 32; ++i)
        for (const auto& ref : lods[i].renderers)
            if (ref.get() == r) mask |= 1u << i;
    return mask;
}

// The merged renderer takes its parts' place in every level that listed them.
void ReplaceInLevels(LODGroup& group, unsigned mask, const std::vector<MeshRenderer*>& parts,
                     SkinnedMeshRenderer* merged) {
    // Edits a copy and hands it back whole through SetLODs. The parts of a batch share one mask,
    // so each level touched here listed all of them and needs the merged renderer once.
    std::vector<LOD> lods = group.GetLODs();
    for (size_t i = 0; i < lods.size() && i < 32; ++i) {
        if (!(mask & (1u << i))) continue;
        auto& list = lods[i].renderers;
        std::erase_if(list, [&](const Ref<Renderer>& ref) {
            return std::find(parts.begin(), parts.end(), ref.get()) != parts.end();
        });
        list.emplace_back(merged);
    }
    group.SetLODs(std::move(lods));
}

}  // namespace

void PartsBatch::LateUpdate() {
    if (!merged_) Merge();
}

int PartsBatch::Merge() {
    if (merged_) return 0;
    // Set before any work, so a run that finds nothing to merge is not repeated either.
    merged_ = true;
    // Renderers with the same shadow flags and levels of detail share batches of at most the
    // shader's bone count.
    LODGroup* group = GetComponent<LODGroup>();
    std::map<std::tuple<bool, bool, unsigned>, std::vector<Batch>> byFlags;
    for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>()) {
        if (!Mergeable(*r)) continue;
        auto& batches = byFlags[{r->castShadows, r->receiveShadows, LevelsOf(group, r)}];
        if (batches.empty()) batches.emplace_back();
        // Only the newest batch of a group is tried. A part whose transform is already a bone
        // there still fits when the batch is full; a new transform opens the next batch. If the
        // limit were 4, five parts on five transforms would give batches of 4 and 1, and the last
        // part would stay unmerged.
        Batch* b = &batches.back();
        bool known = std::find(b->bones.begin(), b->bones.end(), r->transform()) != b->bones.end();
        if (!known && static_cast<int>(b->bones.size()) == SkinnedMeshRenderer::kMaxBones) {
            batches.emplace_back();
            b = &batches.back();
        }
        if (!known) b->bones.push_back(r->transform());
        b->parts.push_back(r);
    }
    int made = 0;
    for (const auto& [flags, batches] : byFlags)
        for (const Batch& b : batches) {
            // A lone part draws the same by itself.
            if (b.parts.size() < 2) continue;
            auto [cast, receive, levels] = flags;
            SkinnedMeshRenderer* merged = Build(*gameObject(), b, cast, receive);
            // Zero levels means that no level lists these parts, so there is nothing to replace.
            if (group && levels) ReplaceInLevels(*group, levels, b.parts, merged);
            for (MeshRenderer* r : b.parts) r->SetEnabled(false);
            ++made;
        }
    return made;
}

}  // namespace engine
