/*
 * Collects many small pieces into shared vertex arrays and one triangle list per sub-mesh, then
 * turns them into a single Mesh. The shape methods each make a piece and hand it to Add, which
 * transforms it, colours it and shifts its indices. Detail settings act only on pieces added after
 * them: Segments thins round shapes, and Add drops pieces that are too small. Build copies the
 * collected data, so the builder can go on being filled afterwards.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/render/MeshGenerator.h"

namespace engine {

MeshBuilder::MeshBuilder(int submeshes) : triangles_(static_cast<size_t>(std::max(submeshes, 1))) {}

void MeshBuilder::SetDetail(float segmentScale, float smallestPart) {
    segmentScale_ = std::clamp(segmentScale, 0.0f, 1.0f);
    smallestPart_ = std::max(0.0f, smallestPart);
}

// At scale 0.25, 32 segments become 8, while 8 would become 2 and is held at 4. The outer min
// keeps a request for 3 at 3 instead of raising it.
int MeshBuilder::Segments(int segments) const {
    if (segmentScale_ >= 1) return segments;
    return std::min(segments, std::max(4, static_cast<int>(std::lround(segments * segmentScale_))));
}

void MeshBuilder::Add(const Mesh& mesh, const Matrix4x4& m, Color32 color, int submesh) {
    if (smallestPart_ > 0) {
        // The piece's sides along its own axes, however it is turned.
        Vector3 side = mesh.bounds().size();
        float s[3];
        for (int c = 0; c < 3; ++c)
            s[c] = Vector3(m(0, c), m(1, c), m(2, c)).magnitude() * (c == 0   ? side.x
                                                                     : c == 1 ? side.y
                                                                              : side.z);
        std::sort(s, s + 3);
        // The middle side decides, so thin rods go and thin sheets stay. With a limit of 0.05,
        // sides 0.01, 0.01, 2 are dropped but 0.01, 1, 2 are kept.
        if (s[1] < smallestPart_) return;
    }
    submesh = std::clamp(submesh, 0, static_cast<int>(triangles_.size()) - 1);
    // The inverse transpose keeps normals at right angles to the surface when the axes are scaled
    // unevenly; m itself would tilt them.
    Matrix4x4 normalM = m.Inverse().Transposed();
    // Taken before the piece's points are appended, this is the offset that moves its indices to
    // their place in the shared array.
    int base = vertexCount();
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    for (size_t i = 0; i < v.size(); ++i) {
        vertices_.push_back(m.MultiplyPoint3x4(v[i]));
        Vector3 nn = i < n.size() ? normalM.MultiplyVector(n[i]) : Vector3::up();
        normals_.push_back(nn.sqrMagnitude() > 0 ? nn.normalized() : Vector3::up());
        colors_.push_back(color);
    }
    // A mirroring matrix turns the winding over; put it back so fronts stay fronts.
    Vector3 c0(m(0, 0), m(1, 0), m(2, 0)), c1(m(0, 1), m(1, 1), m(2, 1)), c2(m(0, 2), m(1, 2), m(2, 2));
    // The sign of the determinant: negative when an odd number of axes is flipped.
    bool mirrored = Vector3::Dot(Vector3::Cross(c0, c1), c2) < 0;
    auto& out = triangles_[static_cast<size_t>(submesh)];
    // All sub-meshes of the piece end up in the one target list.
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& tri = mesh.GetTriangles(s);
        for (size_t i = 0; i + 2 < tri.size(); i += 3) {
            out.push_back(base + tri[i]);
            out.push_back(base + (mirrored ? tri[i + 2] : tri[i + 1]));
            out.push_back(base + (mirrored ? tri[i + 1] : tri[i + 2]));
        }
    }
}

// Turns the profile round the x axis: a point's x is the place along the axis and its y the
// radius. The outside of a wall faces outward when the profile runs towards +x, since a tangent of
// (1, 0) gives the normal (0, 1); a profile running the other way comes out inside out.
void MeshBuilder::AddLathe(const std::vector<Vector2>& profile, int segments, const Matrix4x4& m,
                           Color32 color, int submesh) {
    if (profile.size() < 2 || segments < 3) return;
    segments = Segments(segments);
    Mesh piece;
    std::vector<Vector3> v;
    std::vector<Vector3> n;
    std::vector<int> tri;
    int rings = static_cast<int>(profile.size());
    for (int r = 0; r < rings; ++r) {
        // The profile's own normal: its tangent turned a quarter, pointing away from the axis.
        Vector2 prev = profile[static_cast<size_t>(std::max(r - 1, 0))];
        Vector2 next = profile[static_cast<size_t>(std::min(r + 1, rings - 1))];
        Vector2 t = next - prev;
        Vector2 pn(-t.y, t.x);
        float len = std::sqrt(pn.x * pn.x + pn.y * pn.y);
        // Where the neighbouring points coincide there is no tangent, and the normal falls back to
        // straight away from the axis.
        pn = len > 1e-6f ? Vector2(pn.x / len, pn.y / len) : Vector2(0, 1);
        // The first point of a ring is repeated at its end, so a row has segments + 1 points and b
        // = a + 1 needs no wrap at the seam.
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * 3.14159265f * static_cast<float>(s) / static_cast<float>(segments);
            float ca = std::cos(a), sa = std::sin(a);
            v.push_back({profile[static_cast<size_t>(r)].x, profile[static_cast<size_t>(r)].y * ca,
                         profile[static_cast<size_t>(r)].y * sa});
            n.push_back({pn.x, pn.y * ca, pn.y * sa});
        }
    }
    int row = segments + 1;
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            int a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            tri.insert(tri.end(), {a, b, c, b, d, c});
        }
    piece.SetVertices(std::move(v));
    piece.SetNormals(std::move(n));
    piece.SetTriangles(std::move(tri));
    Add(piece, m, color, submesh);
}

void MeshBuilder::AddTube(Vector3 a, Vector3 b, float radius, int segments, Color32 color, int submesh) {
    Vector3 d = b - a;
    float length = d.magnitude();
    // A tube this short has no usable direction, and d / length would divide by almost zero.
    if (length < 1e-5f) return;
    segments = Segments(segments);
    // The eight-sided cylinder is made once and shared by later calls; other counts build a new
    // one each time.
    static const auto unit = MeshGenerator::Cylinder(1.0f, 1.0f, 8);
    std::shared_ptr<Mesh> cylinder = segments == 8 ? unit : MeshGenerator::Cylinder(1.0f, 1.0f, segments);
    Quaternion along = Quaternion::FromToRotation(Vector3::up(), d / length);
    // Length goes into the y scale because the rotation carries the cylinder's y axis onto the
    // line from a to b.
    Add(*cylinder, Matrix4x4::TRS((a + b) * 0.5f, along, {radius, length, radius}), color, submesh);
}

void MeshBuilder::AddLoft(const std::vector<std::vector<Vector3>>& rings, Color32 color, int submesh) {
    AddSkin(rings, true, nullptr, color, submesh);
}

void MeshBuilder::AddStrip(const std::vector<std::vector<Vector3>>& rows, Vector3 inside, Color32 color,
                           int submesh) {
    AddSkin(rows, false, &inside, color, submesh);
}

// Joins rows of points into bands of quads, two triangles each. Rows must have equal lengths of at
// least 2, otherwise nothing is added. Closed rings wrap round and get end caps; open strips do
// neither and are turned away from the given inside point.
void MeshBuilder::AddSkin(const std::vector<std::vector<Vector3>>& rings, bool closed, const Vector3* inside,
                          Color32 color, int submesh) {
    if (rings.size() < 2) return;
    const size_t n = rings.front().size();
    if (n < 2) return;
    for (const auto& r : rings)
        if (r.size() != n) return;
    Mesh piece;
    std::vector<Vector3> v;
    std::vector<int> tri;
    auto centre = [](const std::vector<Vector3>& r) {
        Vector3 c;
        for (const Vector3& p : r) c += p;
        return c / static_cast<float>(r.size());
    };
    for (const auto& r : rings) v.insert(v.end(), r.begin(), r.end());
    // Each quad's winding is chosen so that its face looks away from the middle of its rings.
    auto face = [&](int a, int b, int c, Vector3 mid) {
        Vector3 pa = v[static_cast<size_t>(a)], pb = v[static_cast<size_t>(b)],
                pc = v[static_cast<size_t>(c)];
        Vector3 f = Vector3::Cross(pb - pa, pc - pa);
        // Drops triangles without area, as when a ring shrinks to a point: one triangle of each
        // quad there is flat and the other closes the tip.
        if (f.sqrMagnitude() < 1e-12f) return;
        if (Vector3::Dot(f, (pa + pb + pc) / 3.0f - mid) < 0) std::swap(b, c);
        tri.insert(tri.end(), {a, b, c});
    };
    const int ni = static_cast<int>(n);
    // Four points make four quads round a closed ring but three along an open strip; the modulo
    // below wraps only in the closed case.
    const size_t spans = closed ? n : n - 1;
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        // Loft bands each use their own middle, so a bent shape still faces outward along its
        // length.
        const Vector3 mid = inside ? *inside : (centre(rings[r]) + centre(rings[r + 1])) * 0.5f;
        for (size_t s = 0; s < spans; ++s) {
            int a = static_cast<int>(r) * ni + static_cast<int>(s);
            int b = static_cast<int>(r) * ni + static_cast<int>((s + 1) % n);
            int c = a + ni, d = b + ni;
            face(a, b, c, mid);
            face(b, d, c, mid);
        }
    }
    if (closed) {
        // Flat caps: their own points, so the ends do not round the sides' shading.
        for (size_t end : {size_t{0}, rings.size() - 1}) {
            const auto& r = rings[end];
            Vector3 c = centre(r);
            // Points from the neighbouring ring's centre to this one, which gives the side the cap
            // must face at either end.
            Vector3 outward = c - centre(rings[end == 0 ? 1 : end - 1]);
            int base = static_cast<int>(v.size());
            v.insert(v.end(), r.begin(), r.end());
            v.push_back(c);
            for (int s = 0; s < ni; ++s) {
                // The cap is a fan round its centre, stored just after the ring's ni copied
                // points.
                int a = base + ni, b = base + s, cc = base + (s + 1) % ni;
                Vector3 pa = v[static_cast<size_t>(a)], pb = v[static_cast<size_t>(b)],
                        pc = v[static_cast<size_t>(cc)];
                Vector3 f = Vector3::Cross(pb - pa, pc - pa);
                if (f.sqrMagnitude() < 1e-12f) continue;
                if (Vector3::Dot(f, outward) < 0) std::swap(b, cc);
                tri.insert(tri.end(), {a, b, cc});
            }
        }
    }
    piece.SetVertices(std::move(v));
    piece.SetTriangles(std::move(tri));
    // Neighbouring quads share their points, so this smooths the shading along and round the
    // sides.
    piece.RecalculateNormals();
    Add(piece, Matrix4x4::identity(), color, submesh);
}

int MeshBuilder::triangleCount() const {
    size_t n = 0;
    for (const auto& t : triangles_) n += t.size();
    return static_cast<int>(n / 3);
}

std::shared_ptr<Mesh> MeshBuilder::Build(const std::string& name) const {
    // Vertices go in first because SetTriangles refuses indices beyond them. Setting the sub-mesh
    // count keeps empty lists in place, so the numbering still matches the renderer's materials.
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(vertices_);
    mesh->SetNormals(normals_);
    mesh->SetColors(colors_);
    mesh->SetSubMeshCount(static_cast<int>(triangles_.size()));
    for (size_t s = 0; s < triangles_.size(); ++s) mesh->SetTriangles(triangles_[s], static_cast<int>(s));
    return mesh;
}

}  // namespace engine
