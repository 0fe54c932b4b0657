// Geometry the renderer builds for each camera: camera-facing particle quads and trail ribbons.
#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

namespace engine {

// Writes one quad of four vertices per particle, in world space, into a mesh taken from Scratch.
// The quads lie in the plane of the camera's right and up, so the result suits only the camera
// described by cs. With no particles the mesh is emptied and still returned, not null.
Mesh* GlRenderer::BuildParticles(const ParticleSystem& ps, const CameraSetup& cs) {
    Mesh* m = Scratch();
    const auto& parts = ps.particles();
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<Color32> col;
    std::vector<int> idx;
    v.reserve(parts.size() * 4);
    uv.reserve(parts.size() * 4);
    col.reserve(parts.size() * 4);
    idx.reserve(parts.size() * 6);
    for (const Particle& p : parts) {
        Vector3 c = ps.WorldPosition(p);
        float h = ps.SizeOf(p) * 0.5f;
        float a = p.rotation * Mathf::Deg2Rad, ca = std::cos(a), sa = std::sin(a);
        // Half-edges of the quad, turned by the particle's rotation within the picture plane. At
        // 90 degrees rx becomes up * h and uy becomes -right * h, a counter-clockwise quarter
        // turn.
        Vector3 rx = (cs.right * ca + cs.up * sa) * h, uy = (cs.up * ca - cs.right * sa) * h;
        int base = static_cast<int>(v.size());
        v.insert(v.end(), {c - rx - uy, c + rx - uy, c + rx + uy, c - rx + uy});
        uv.insert(uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        Color32 k = Color32::From(ps.ColorOf(p));
        col.insert(col.end(), {k, k, k, k});
        // Both triangles run clockwise in the picture: the second particle, with base 4, gives 4,
        // 7, 6 and 4, 6, 5.
        idx.insert(idx.end(), {base, base + 3, base + 2, base, base + 2, base + 1});
    }
    m->Clear();
    m->SetVertices(std::move(v));
    m->SetUVs(std::move(uv));
    m->SetColors(std::move(col));
    m->SetTriangles(std::move(idx));
    return m;
}

Mesh* GlRenderer::BuildTrail(const TrailRenderer& trail, const CameraSetup& cs) {
    // A copy, because the live end added below must not enter the trail's own record.
    std::vector<TrailRenderer::Point> pts = trail.points();
    // The ribbon reaches the object itself, not only the last recorded point.
    if (trail.emitting && trail.transform() && !pts.empty() &&
        (trail.transform()->position() - pts.back().position).sqrMagnitude() > 1e-8f)
        pts.push_back({trail.transform()->position(), pts.back().birth});
    // One point has no direction, and n - 1 divides below. Callers must expect null here.
    if (pts.size() < 2) return nullptr;
    Mesh* m = Scratch();
    size_t n = pts.size();
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<Color32> col;
    std::vector<int> idx;
    for (size_t i = 0; i < n; ++i) {
        Vector3 p = pts[i].position;
        // The direction spans both neighbours, which smooths the bends; the two ends use their
        // single neighbour.
        Vector3 dir = pts[std::min(i + 1, n - 1)].position - pts[i > 0 ? i - 1 : 0].position;
        Vector3 toCam = cs.orthographic ? -cs.forward : (cs.position - p);
        Vector3 side = Vector3::Cross(dir, toCam).normalized();
        // The cross product vanishes when the ribbon points straight at the camera or its
        // neighbours coincide.
        if (side.sqrMagnitude() == 0) side = cs.right;
        float f = trail.AgeFraction(pts[i]);
        side = side * (trail.WidthAt(f) * 0.5f);
        v.push_back(p - side);
        v.push_back(p + side);
        float u = static_cast<float>(i) / (n - 1);
        uv.push_back({u, 0});
        uv.push_back({u, 1});
        Color32 k = Color32::From(trail.ColorAt(f));
        col.push_back(k);
        col.push_back(k);
        if (i + 1 < n) {
            int b = static_cast<int>(2 * i);
            // Point i owns vertices 2i and 2i + 1, so i = 1 joins 2 and 3 to 4 and 5 as 2, 3, 5
            // and 2, 5, 4.
            idx.insert(idx.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
        }
    }
    m->Clear();
    m->SetVertices(std::move(v));
    m->SetUVs(std::move(uv));
    m->SetColors(std::move(col));
    m->SetTriangles(std::move(idx));
    return m;
}

}  // namespace engine
