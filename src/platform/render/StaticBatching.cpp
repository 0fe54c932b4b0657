/*
 * Merges the meshes of still objects under one root into world-space batches and switches the
 * source renderers off. Combine first sorts the sub-meshes, cut along grid cells where they are
 * large, into lists of Piece under a BatchKey. It then drops batches that would gain nothing, and
 * Build turns each list that is left into one mesh on a new child object. Pieces hold raw pointers
 * to the source renderers and meshes, so these must stay alive and unchanged until Build has read
 * them.
 */
#include "platform/render/StaticBatching.h"

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshMerging.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"

namespace engine {

namespace {

struct Piece {
    const MeshRenderer* renderer;
    const Mesh* mesh;
    int submesh;
    Color tint;                  // the folded material's colour, white otherwise
    std::vector<int> triangles;  // the sub-mesh's triangles in this cell; empty: all of them
};

// What decides which batch a piece joins: the same layer and shadow flags, the same ground cell,
// and the same material (or, folded, the same shader and queue).
struct BatchKey {
    int layer;
    bool castShadows, receiveShadows;
    int cellX, cellZ;
    // Compared by address: two materials that look alike stay apart, and the numbering of the
    // batches can differ from run to run.
    const void* material;  // the material, or the shader when folded
    int queue;
    bool folded;
    int sizeClass;  // index into the settings' size classes; their count for big pieces
    // Ordering goes through this tuple, so a new field must be added here too, or pieces that
    // differ only in it would be merged.
    auto Tie() const {
        return std::tie(layer, castShadows, receiveShadows, cellX, cellZ, material, queue, folded, sizeClass);
    }
    bool operator<(const BatchKey& o) const { return Tie() < o.Tie(); }
};

// A vertex colour can stand in for a plain colour, but not for a texture or another shader
// program.
bool Foldable(const Material& m) {
    const auto& s = m.shader();
    return s && s->program == ShaderProgram::Lit && !m.mainTexture() && !m.isTransparent();
}

// One missing or transparent material keeps the whole renderer out, because Combine switches
// renderers off whole. Combine also dereferences the materials unchecked and relies on this test.
bool Mergeable(const MeshRenderer& r) {
    if (!HasMergeableMesh(r)) return false;
    for (const auto& m : r.sharedMaterials)
        if (!m || m->isTransparent()) return false;
    return true;
}

// Scales a colour byte with the result held to 0..255: 200 by 0.5 gives 100, 200 by 2 stops at
// 255, and a negative factor gives 0.
uint8_t Scaled(uint8_t v, float by) {
    return static_cast<uint8_t>(std::lround(std::fmin(1.0f, v / 255.0f * std::fmax(0.0f, by)) * 255.0f));
}

// Appends the pieces to shared arrays. Positions, normals, uvs and colours grow in step, one entry
// each per vertex, so that one index serves all four.
std::shared_ptr<Mesh> Build(const std::vector<Piece>& pieces) {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<Color32> col;
    std::vector<int> idx;
    for (const Piece& p : pieces) {
        const Matrix4x4 m = p.renderer->transform()->localToWorldMatrix();
        // The inverse transpose keeps normals at right angles to a surface that is scaled
        // unevenly: under scale (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0) before it is
        // normalised.
        const Matrix4x4 nm = m.Inverse().Transposed();
        // A mirroring scale turns the winding over; the triangles are turned back.
        const Vector3 ax = m.MultiplyVector({1, 0, 0}), ay = m.MultiplyVector({0, 1, 0}),
                      az = m.MultiplyVector({0, 0, 1});
        // A negative triple product of the axes means mirroring: scale (-1, 1, 1) gives ax x ay =
        // (0, 0, -1), and its dot product with az is -1.
        const bool mirrored = Vector3::Dot(Vector3::Cross(ax, ay), az) < 0;
        const Mesh& mesh = *p.mesh;
        const auto& tris = p.triangles.empty() ? mesh.GetTriangles(p.submesh) : p.triangles;
        // Only the vertices this sub-mesh uses, each once.
        std::vector<int> remap(static_cast<size_t>(mesh.vertexCount()), -1);
        for (int i : tris) {
            if (remap[static_cast<size_t>(i)] >= 0) continue;
            // The size before the push is the new vertex's index in the batch. With 100 vertices
            // already there, triangles 5 6 7, 5 7 8 map 5 to 100, 6 to 101, 7 to 102 and 8 to 103.
            remap[static_cast<size_t>(i)] = static_cast<int>(v.size());
            v.push_back(m.MultiplyPoint3x4(mesh.vertices()[static_cast<size_t>(i)]));
            Vector3 normal =
                mesh.normals().empty() ? Vector3(0, 1, 0) : mesh.normals()[static_cast<size_t>(i)];
            n.push_back(nm.MultiplyVector(normal).normalized());
            uv.push_back(mesh.uv().empty() ? Vector2(0, 0) : mesh.uv()[static_cast<size_t>(i)]);
            Color32 c = mesh.colors32().empty() ? Color32(255, 255, 255, 255)
                                                : mesh.colors32()[static_cast<size_t>(i)];
            // The tint is white for unfolded pieces, which leaves their colours unchanged; alpha
            // is never tinted.
            col.push_back({Scaled(c.r, p.tint.r), Scaled(c.g, p.tint.g), Scaled(c.b, p.tint.b), c.a});
        }
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            int a = remap[static_cast<size_t>(tris[t])], b = remap[static_cast<size_t>(tris[t + 1])],
                c = remap[static_cast<size_t>(tris[t + 2])];
            if (mirrored) std::swap(b, c);
            idx.insert(idx.end(), {a, b, c});
        }
    }
    auto mesh = std::make_shared<Mesh>("Static Batch");
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetUVs(std::move(uv));
    mesh->SetColors(std::move(col));
    mesh->SetTriangles(std::move(idx));
    return mesh;
}

}  // namespace

// Made once and shared by the folded batches of every Combine call. It has to stay white, as the
// pieces' colours are already in the vertices.
const std::shared_ptr<Material>& StaticBatching::FoldedMaterial() {
    static const auto m = [] {
        auto white = std::make_shared<Material>(Shader::Find("Standard"));
        white->name = "Static Batch Colours";
        white->SetColor(Color::white());
        return white;
    }();
    return m;
}

int StaticBatching::Combine(GameObject& root, const StaticBatchSettings& settings) {
    // At least 1 m, so that cellOf never divides by zero.
    const float cell = std::fmax(1.0f, settings.cellSize);
    std::map<BatchKey, std::vector<Piece>> batches;
    std::map<BatchKey, std::shared_ptr<Material>> materials;
    std::vector<MeshRenderer*> merged;
    const auto& classes = settings.sizeClasses;
    const int bigClass = static_cast<int>(classes.size());
    auto cellOf = [cell](Vector3 p) {
        // floor, not a plain cast: with 250 m cells x = -10 belongs to cell -1, while a cast would
        // put it in cell 0 along with x = 10.
        return std::pair{static_cast<int>(std::floor(p.x / cell)), static_cast<int>(std::floor(p.z / cell))};
    };
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>()) {
        if (!Mergeable(*r)) continue;
        const Mesh* mesh = r->GetComponent<MeshFilter>()->sharedMesh.get();
        const Bounds bounds = r->worldBounds();
        const Vector3 size = bounds.size();
        const float longest = std::fmax(size.x, std::fmax(size.y, size.z));
        // The classes must be listed from small to large, as the first one that fits is taken.
        // With the default 2 m and 8 m, a 5 m piece gets class 1 and a 20 m piece gets 2, which
        // equals bigClass.
        int sizeClass = 0;
        while (sizeClass < bigClass && longest > classes[static_cast<size_t>(sizeClass)].size) ++sizeClass;
        // A piece reaching over more than a cell is cut along the cells, so that a camera need
        // not draw all of it to see a part.
        const bool cut = size.x > cell || size.z > cell;
        const Matrix4x4 toWorld = r->transform()->localToWorldMatrix();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const auto& mat = r->sharedMaterials[static_cast<size_t>(s)];
            const bool fold = settings.foldPlainColours && Foldable(*mat);
            std::map<std::pair<int, int>, std::vector<int>> parts;
            if (cut) {
                const auto& tris = mesh->GetTriangles(s);
                const auto& v = mesh->vertices();
                for (size_t t = 0; t + 2 < tris.size(); t += 3) {
                    // A triangle goes whole to the cell its centre lies in. None is split or drawn
                    // twice, but a batch may reach a little over its cell's edge.
                    const Vector3 mid =
                        (v[static_cast<size_t>(tris[t])] + v[static_cast<size_t>(tris[t + 1])] +
                         v[static_cast<size_t>(tris[t + 2])]) /
                        3.0f;
                    auto& part = parts[cellOf(toWorld.MultiplyPoint3x4(mid))];
                    part.insert(part.end(), tris.begin() + static_cast<long>(t),
                                tris.begin() + static_cast<long>(t) + 3);
                }
            } else {
                // operator[] alone adds the entry; its empty list tells Build to take the whole
                // sub-mesh.
                parts[cellOf(bounds.center)];
            }
            for (auto& [at, triangles] : parts) {
                // Folded pieces are keyed by shader instead of material, which is what lets props
                // of different colours share a batch.
                BatchKey key{r->gameObject()->layer,
                             r->castShadows,
                             r->receiveShadows,
                             at.first,
                             at.second,
                             fold ? static_cast<const void*>(mat->shader().get()) : mat.get(),
                             mat->renderQueue(),
                             fold,
                             sizeClass};
                batches[key].push_back(
                    {r, mesh, s, fold ? mat->color() : Color::white(), std::move(triangles)});
                if (!materials.count(key)) materials[key] = fold ? FoldedMaterial() : mat;
            }
        }
        merged.push_back(r);
    }
    // A one-mesh piece alone in its batch draws the same either way: it stays as it is.
    for (auto it = batches.begin(); it != batches.end();) {
        const auto& pieces = it->second;
        // A renderer with more sub-meshes cannot be spared this way: its other parts may sit in
        // other batches, and leaving it on would draw those twice.
        if (pieces.size() == 1 && pieces[0].mesh->subMeshCount() == 1 && pieces[0].triangles.empty()) {
            std::erase(merged, pieces[0].renderer);
            it = batches.erase(it);
        } else {
            ++it;
        }
    }
    Scene* scene = root.scene();
    int made = 0;
    for (const auto& [key, pieces] : batches) {
        GameObject* go = scene->CreateGameObject("Static Batch " + std::to_string(++made), root.transform());
        go->layer = key.layer;
        // The vertices are already in world space, so the object goes to the world origin
        // unrotated, wherever root stands.
        go->transform()->SetPositionAndRotation(Vector3::zero(), Quaternion::identity());
        go->transform()->SetLocalScale(Vector3::one());
        go->AddComponent<MeshFilter>()->sharedMesh = Build(pieces);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(materials[key]);
        r->castShadows = key.castShadows;
        r->receiveShadows = key.receiveShadows;
        // Big pieces have an index one past the last class; they keep the renderer's default
        // cullDistance.
        if (key.sizeClass < bigClass)
            r->cullDistance = classes[static_cast<size_t>(key.sizeClass)].cullDistance;
    }
    for (MeshRenderer* r : merged) r->SetEnabled(false);
    return made;
}

}  // namespace engine
