/*
 * Keeps the vertex arrays and triangle lists of a mesh on the CPU side and derives bounds, normals
 * and tangents from them. The data setters raise a version number, by which the renderer notices
 * that its copy is stale. Vertices go in before triangles, because SetTriangles checks indices
 * against the current vertex count. The attribute setters do not compare array lengths; IsValid
 * does that for the whole mesh.
 */
#include "platform/render/Mesh.h"

#include <algorithm>

#include <cmath>

#include "platform/core/Log.h"

namespace engine {

// The GPU handle is not taken over, as it has a single owner; the new mesh starts without one and
// at version 1.
Mesh::Mesh(const Mesh& other)
    : Asset(other),
      vertices_(other.vertices_),
      normals_(other.normals_),
      tangents_(other.tangents_),
      uv_(other.uv_),
      colors_(other.colors_),
      boneWeights_(other.boneWeights_),
      bindposes_(other.bindposes_),
      submeshes_(other.submeshes_),
      bounds_(other.bounds_),
      dynamic_(other.dynamic_) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    name = other.name;
    vertices_ = other.vertices_;
    normals_ = other.normals_;
    tangents_ = other.tangents_;
    uv_ = other.uv_;
    colors_ = other.colors_;
    boneWeights_ = other.boneWeights_;
    bindposes_ = other.bindposes_;
    submeshes_ = other.submeshes_;
    bounds_ = other.bounds_;
    dynamic_ = other.dynamic_;
    // The target keeps its own GPU handle, so the version must move on for the new data to be
    // uploaded.
    Touch();
    return *this;
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const auto& s : submeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

const std::vector<int>& Mesh::GetTriangles(int submesh) const {
    // A static list gives the returned reference something lasting to point to when the index is
    // out of range.
    static const std::vector<int> empty;
    if (submesh < 0 || submesh >= subMeshCount()) return empty;
    return submeshes_[submesh];
}

void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    // This replaces bounds given earlier through SetBounds, so explicit bounds belong after the
    // vertices.
    RecalculateBounds();
    Touch();
}
void Mesh::SetNormals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    Touch();
}
void Mesh::SetTangents(std::vector<Vector4> t) {
    tangents_ = std::move(t);
    Touch();
}
void Mesh::SetUVs(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    Touch();
}
void Mesh::SetColors(std::vector<Color32> c) {
    colors_ = std::move(c);
    Touch();
}

void Mesh::SetBoneWeights(std::vector<BoneWeight> w) {
    boneWeights_ = std::move(w);
    boneInfluences_ = boneWeights_.empty() ? 0 : 1;
    // The highest slot in use counts, not the number of nonzero weights: weights 0.5, 0, 0.5, 0
    // give 3, because a draw limited to two slots would miss the third.
    for (const BoneWeight& b : boneWeights_)
        boneInfluences_ = std::max(boneInfluences_, b.weight3 != 0   ? 4
                                                    : b.weight2 != 0 ? 3
                                                    : b.weight1 != 0 ? 2
                                                                     : 1);
    Touch();
}
void Mesh::SetBindposes(std::vector<Matrix4x4> b) {
    bindposes_ = std::move(b);
    Touch();
}

bool Mesh::SetTriangles(std::vector<int> indices, int submesh) {
    if (submesh < 0) {
        Log::Error("Mesh '" + name + "': negative sub-mesh index");
        return false;
    }
    if (indices.size() % 3 != 0) {
        Log::Error("Mesh '" + name + "': index count is not a multiple of three");
        return false;
    }
    // The whole list is checked before anything is stored, so a refused list leaves the sub-mesh
    // as it was.
    for (int i : indices) {
        if (i < 0 || i >= vertexCount()) {
            Log::Error("Mesh '" + name + "': triangle index " + std::to_string(i) + " outside " +
                       std::to_string(vertexCount()) + " vertices");
            return false;
        }
    }
    // Sub-meshes skipped over are created empty: index 3 on a mesh with one list makes four, with
    // 1 and 2 empty.
    if (submesh >= subMeshCount()) submeshes_.resize(submesh + 1);
    submeshes_[submesh] = std::move(indices);
    Touch();
    return true;
}

void Mesh::SetSubMeshCount(int count) {
    submeshes_.resize(std::max(1, count));
    Touch();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    uv_.clear();
    colors_.clear();
    boneWeights_.clear();
    bindposes_.clear();
    // One empty sub-mesh remains, as in a new mesh.
    submeshes_.assign(1, {});
    bounds_ = Bounds();
    Touch();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from the first vertex rather than zero keeps the origin out of the box unless the
    // mesh reaches it.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size());
    for (const auto& s : submeshes_) {
        for (size_t t = 0; t + 2 < s.size(); t += 3) {
            Vector3 a = vertices_[s[t]], b = vertices_[s[t + 1]], c = vertices_[s[t + 2]];
            // Clockwise front faces: (b - a) x (c - a) points out of the front.
            Vector3 f = Vector3::Cross(b - a, c - a);
            // The cross product is left at its full length, twice the triangle's area, so large
            // triangles weigh more in a shared vertex's normal. Vertices duplicated along an edge
            // are summed apart and keep the edge hard.
            n[s[t]] += f;
            n[s[t + 1]] += f;
            n[s[t + 2]] += f;
        }
    }
    for (auto& v : n) v.Normalize();
    normals_ = std::move(n);
    Touch();
}

// Solves each triangle's two edges for the directions in which u and v grow, sums these per vertex
// and squares the result up with the normal. Edges (1,0,0) and (0,1,0) with uv steps (1,0) and
// (0,1) give det 1 and return the edges themselves. Without a uv and a normal for each vertex it
// leaves the old tangents alone.
void Mesh::RecalculateTangents() {
    size_t count = vertices_.size();
    if (uv_.size() != count || normals_.size() != count) return;
    std::vector<Vector3> tan(count), bit(count);
    for (const auto& s : submeshes_) {
        for (size_t t = 0; t + 2 < s.size(); t += 3) {
            int i0 = s[t], i1 = s[t + 1], i2 = s[t + 2];
            Vector3 e1 = vertices_[i1] - vertices_[i0], e2 = vertices_[i2] - vertices_[i0];
            Vector2 d1 = uv_[i1] - uv_[i0], d2 = uv_[i2] - uv_[i0];
            float det = d1.x * d2.y - d2.x * d1.y;
            // Triangles whose uvs collapse to a line or point have no u direction, and dividing by
            // det would blow up.
            if (std::fabs(det) < 1e-12f) continue;
            float r = 1.0f / det;
            Vector3 sdir = (e1 * d2.y - e2 * d1.y) * r;
            Vector3 tdir = (e2 * d1.x - e1 * d2.x) * r;
            for (int i : {i0, i1, i2}) {
                tan[i] += sdir;
                bit[i] += tdir;
            }
        }
    }
    std::vector<Vector4> out(count);
    for (size_t i = 0; i < count; ++i) {
        Vector3 n = normals_[i];
        // Removing the part along the normal leaves the tangent in the surface plane.
        Vector3 t = (tan[i] - n * Vector3::Dot(n, tan[i])).normalized();
        // With no usable tangent, a perpendicular to the normal is made; the axis is switched when
        // the normal lies near x, where the cross product would shrink towards zero.
        if (t.sqrMagnitude() == 0)
            t = std::fabs(n.x) < 0.9f ? Vector3::Cross(n, Vector3::right()).normalized()
                                      : Vector3::Cross(n, Vector3::up()).normalized();
        // w records whether the uvs are mirrored: cross(n, t) * w points to the side where v
        // grows.
        float w = Vector3::Dot(Vector3::Cross(n, t), bit[i]) < 0.0f ? -1.0f : 1.0f;
        out[i] = Vector4(t, w);
    }
    tangents_ = std::move(out);
    Touch();
}

// Stops at the first problem and names it; on success the caller's string is left untouched.
bool Mesh::IsValid(std::string* problem) const {
    auto fail = [&](const std::string& why) {
        if (problem) *problem = why;
        return false;
    };
    size_t n = vertices_.size();
    if (!normals_.empty() && normals_.size() != n) return fail("normals");
    if (!tangents_.empty() && tangents_.size() != n) return fail("tangents");
    if (!uv_.empty() && uv_.size() != n) return fail("uv");
    if (!colors_.empty() && colors_.size() != n) return fail("colors");
    if (!boneWeights_.empty() && boneWeights_.size() != n) return fail("bone weights");
    const int bones = static_cast<int>(bindposes_.size());
    for (const BoneWeight& w : boneWeights_)
        for (int b : {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3})
            if (b < 0 || b >= bones) return fail("bone index");
    for (const auto& s : submeshes_) {
        if (s.size() % 3 != 0) return fail("triangle count");
        for (int i : s)
            if (i < 0 || static_cast<size_t>(i) >= n) return fail("index range");
    }
    return true;
}

}  // namespace engine
