/*
 * Builds meshes by laying out rows of vertices and joining neighbouring rows with quads. Each
 * generator fills a local Builder, which stores vertices, splits quads into triangles, turns them
 * to match the normals and finally moves its arrays into a new mesh. Sphere and Capsule share one
 * ring routine, and Ribbon is Extrude with a two-point profile. Segment counts that are too small
 * are raised to a workable minimum rather than refused.
 */
#include "platform/render/MeshGenerator.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace engine {

namespace {

// Collects vertices and triangles; triangles are put in clockwise order as seen from the side
// their vertex normals face, so callers only have to get the normals right.
struct Builder {
    // The first three arrays run in parallel, one entry per vertex, and idx holds three vertex
    // numbers per triangle. Only Add may append vertices, or the numbers it returns stop matching.
    std::vector<Vector3> v;
    std::vector<Vector3> n;
    std::vector<Vector2> uv;
    std::vector<int> idx;

    int Add(Vector3 p, Vector3 normal, Vector2 t) {
        v.push_back(p);
        n.push_back(normal.normalized());
        uv.push_back(t);
        return static_cast<int>(v.size()) - 1;
    }
    void Tri(int a, int b, int c) {
        // The cross product is twice the triangle's area in length, so its squared length exposes
        // slivers. Its direction is compared with the summed vertex normals, and swapping two
        // corners reverses a triangle that faces the wrong way.
        Vector3 f = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        if (f.sqrMagnitude() < 1e-14f) return;  // degenerate: a pole or a zero-length path step
        if (Vector3::Dot(f, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    void Quad(int a, int b, int c, int d) {  // a-b-c-d around the quad
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // Moves the arrays out, so a Builder is good for one mesh. Tangents come last because they are
    // worked out from the data set before them.
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto m = std::make_shared<Mesh>(name);
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUVs(std::move(uv));
        m->SetTriangles(std::move(idx));
        m->RecalculateTangents();
        return m;
    }
};

// Rings from the top pole to the bottom pole; rings above the equator are lifted by `lift`, those
// below lowered by it, with the equator ring doubled when lift > 0 (a capsule's straight part).
std::shared_ptr<Mesh> RoundShape(const char* name, float radius, float lift, int longitude, int latitude) {
    longitude = std::max(3, longitude);
    // An odd count is rounded up, 5 to 6 for example, so that a ring falls exactly on the equator,
    // where a capsule is split.
    latitude = std::max(2, latitude + (latitude & 1));
    Builder b;
    std::vector<std::vector<int>> rings;
    for (int k = 0; k <= latitude; ++k) {
        int copies = (lift > 0 && k == latitude / 2) ? 2 : 1;
        for (int c = 0; c < copies; ++c) {
            float theta = Mathf::PI * k / latitude;
            // With latitude 16 and a lift, rings 0 to 7 and the first copy of ring 8 move up,
            // while the second copy and the rest move down. The gap between the two copies becomes
            // the straight wall. A sphere has no lift, so the choice makes no difference there.
            bool upper = k < latitude / 2 || (k == latitude / 2 && c == 0 && copies == 2);
            float y0 = upper ? lift : -lift;
            std::vector<int> ring;
            // The first column is repeated at the end with u = 1. Sharing the vertices instead
            // would make the last quad run its texture backwards from almost 1 to 0.
            for (int s = 0; s <= longitude; ++s) {
                float phi = 2.0f * Mathf::PI * s / longitude;
                Vector3 dir(std::sin(theta) * std::cos(phi), std::cos(theta),
                            std::sin(theta) * std::sin(phi));
                float vCoord = 1.0f - static_cast<float>(k) / latitude;
                ring.push_back(b.Add(dir * radius + Vector3(0, y0, 0), dir,
                                     {static_cast<float>(s) / longitude, vCoord}));
            }
            rings.push_back(std::move(ring));
        }
    }
    // A pole ring has all its vertices at one point, so one triangle of each quad there has no
    // area and Tri drops it.
    for (size_t r = 0; r + 1 < rings.size(); ++r)
        for (int s = 0; s < longitude; ++s)
            b.Quad(rings[r][s], rings[r][s + 1], rings[r + 1][s + 1], rings[r + 1][s]);
    return b.Finish(name);
}

}  // namespace

std::shared_ptr<Mesh> MeshGenerator::Box(Vector3 size) {
    Builder b;
    Vector3 h = size * 0.5f;
    const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    // Each face gets four vertices of its own, 24 in all, because a corner shared by three faces
    // would need three normals. For size (2, 1, 4) the +x face has its centre at (1, 0, 0), du (0,
    // 0.5, 0) and dw (0, 0, 2). Opposite faces list their corners in the same order; Tri flips the
    // one that needs it.
    for (int a = 0; a < 3; ++a) {
        for (float sign : {1.0f, -1.0f}) {
            Vector3 n = axes[a] * sign;
            Vector3 u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
            Vector3 c = Vector3::Scale(n, h);
            Vector3 du = Vector3::Scale(u, h), dw = Vector3::Scale(w, h);
            int i0 = b.Add(c - du - dw, n, {0, 0});
            int i1 = b.Add(c + du - dw, n, {1, 0});
            int i2 = b.Add(c + du + dw, n, {1, 1});
            int i3 = b.Add(c - du + dw, n, {0, 1});
            b.Quad(i0, i1, i2, i3);
        }
    }
    return b.Finish("Box");
}

std::shared_ptr<Mesh> MeshGenerator::Sphere(float radius, int longitude, int latitude) {
    return RoundShape("Sphere", radius, 0.0f, longitude, latitude);
}

std::shared_ptr<Mesh> MeshGenerator::Capsule(float radius, float height, int segments, int latitude) {
    // The lift is half the length of the straight part: radius 0.5 and height 2 give 0.5, so the
    // poles land at y = 1 and -1. Height 0.8 would give -0.1, which is clamped to 0.
    return RoundShape("Capsule", radius, std::max(0.0f, height * 0.5f - radius), segments, latitude);
}

std::shared_ptr<Mesh> MeshGenerator::Cylinder(float radius, float height, int segments, bool topCap,
                                              bool bottomCap) {
    segments = std::max(3, segments);
    Builder b;
    float hy = height * 0.5f;
    std::vector<int> top, bottom;
    // As on the round shapes, the seam column is stored twice so that u can reach 1.
    for (int s = 0; s <= segments; ++s) {
        float phi = 2.0f * Mathf::PI * s / segments;
        Vector3 dir(std::cos(phi), 0, std::sin(phi));
        float u = static_cast<float>(s) / segments;
        top.push_back(b.Add(dir * radius + Vector3(0, hy, 0), dir, {u, 1}));
        bottom.push_back(b.Add(dir * radius - Vector3(0, hy, 0), dir, {u, 0}));
    }
    for (int s = 0; s < segments; ++s) b.Quad(top[s], top[s + 1], bottom[s + 1], bottom[s]);
    // Caps cannot reuse the side's rim vertices, whose normals point outwards instead of along y.
    // Each cap adds a centre and a rim of its own, textured with a circle that fills the unit
    // square.
    for (float sign : {1.0f, -1.0f}) {
        if (!(sign > 0 ? topCap : bottomCap)) continue;
        Vector3 n(0, sign, 0);
        int centre = b.Add(Vector3(0, hy * sign, 0), n, {0.5f, 0.5f});
        std::vector<int> rim;
        for (int s = 0; s <= segments; ++s) {
            float phi = 2.0f * Mathf::PI * s / segments;
            rim.push_back(b.Add(Vector3(std::cos(phi) * radius, hy * sign, std::sin(phi) * radius), n,
                                {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)}));
        }
        for (int s = 0; s < segments; ++s) b.Tri(centre, rim[s], rim[s + 1]);
    }
    return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> MeshGenerator::Plane(float width, float depth, int xSegments, int zSegments) {
    xSegments = std::max(1, xSegments);
    zSegments = std::max(1, zSegments);
    Builder b;
    for (int z = 0; z <= zSegments; ++z)
        for (int x = 0; x <= xSegments; ++x) {
            float u = static_cast<float>(x) / xSegments, w = static_cast<float>(z) / zSegments;
            b.Add(Vector3((u - 0.5f) * width, 0, (w - 0.5f) * depth), Vector3::up(), {u, w});
        }
    // Add numbers vertices in call order, so the vertex at column x of row z is z * row + x. With
    // 10 x segments a row has 11 vertices, and x = 3, z = 2 is number 25. Swapping the loops above
    // would break this.
    int row = xSegments + 1;
    for (int z = 0; z < zSegments; ++z)
        for (int x = 0; x < xSegments; ++x)
            b.Quad(z * row + x, z * row + x + 1, (z + 1) * row + x + 1, (z + 1) * row + x);
    return b.Finish("Plane");
}

std::shared_ptr<Mesh> MeshGenerator::Extrude(const std::vector<Vector3>& path,
                                             const std::vector<Vector2>& profile,
                                             const std::vector<Vector3>& ups, float vPerMetre, bool closed) {
    Builder b;
    size_t count = path.size();
    // Too few points give an empty mesh, not null. The check must also come before the arrays
    // below, since the size of an empty profile minus one would wrap around to a huge number.
    if (count < 2 || profile.size() < 2) return b.Finish("Extrusion");
    // Profile normals in (across, up) coordinates: the left-hand perpendicular of each segment,
    // averaged at inner points so that curved profiles shade smoothly.
    std::vector<Vector2> segNormal(profile.size() - 1);
    for (size_t j = 0; j + 1 < profile.size(); ++j) {
        Vector2 s = (profile[j + 1] - profile[j]).normalized();
        // A segment from (-2, 0) to (2, 0) has direction (1, 0) and so normal (0, 1), which is up.
        segNormal[j] = Vector2(-s.y, s.x);
    }
    std::vector<Vector2> pointNormal(profile.size());
    std::vector<float> across(profile.size(), 0.0f);
    for (size_t j = 0; j < profile.size(); ++j) {
        Vector2 sum;
        if (j > 0) sum += segNormal[j - 1];
        if (j < segNormal.size()) sum += segNormal[j];
        pointNormal[j] = sum.normalized();
        if (j > 0) across[j] = across[j - 1] + Vector2::Distance(profile[j], profile[j - 1]);
    }
    // Keeps the division for u finite when all profile points coincide.
    float totalAcross = std::max(across.back(), 1e-6f);

    // A closed path gets one more row at its first point, so v keeps growing through the closing
    // stretch. A square of four points with 10 metre sides has five rows, the last at v = 40 when
    // vPerMetre is 1.
    size_t rows = closed ? count + 1 : count;
    float travelled = 0.0f;
    std::vector<std::vector<int>> grid;
    for (size_t r = 0; r < rows; ++r) {
        size_t i = r % count;
        // The direction at a point runs from its previous neighbour to its next, which shares a
        // bend between both sides. The ends of an open path use their single neighbour.
        Vector3 prev = (i > 0) ? path[i - 1] : (closed ? path[count - 1] : path[i]);
        Vector3 next = (i + 1 < count) ? path[i + 1] : (closed ? path[0] : path[i]);
        Vector3 fwd = (next - prev).normalized();
        if (fwd.sqrMagnitude() == 0) fwd = Vector3::forward();
        Vector3 upHint = ups.size() == count ? ups[i].normalized() : Vector3::up();
        // The hint need not be perpendicular to the path: right is made from it, then up is
        // rebuilt from forward and right so the profile is not skewed. A path running straight
        // along the hint leaves right at zero, and the world's forward axis stands in for the
        // hint.
        Vector3 right = Vector3::Cross(upHint, fwd).normalized();
        if (right.sqrMagnitude() == 0) right = Vector3::Cross(Vector3::forward(), fwd).normalized();
        Vector3 up = Vector3::Cross(fwd, right);
        // On the closing row i is back at 0 and r - 1 is the last point, so this adds the closing
        // stretch.
        if (r > 0) travelled += Vector3::Distance(path[i], path[(r - 1) % count]);
        std::vector<int> line;
        for (size_t j = 0; j < profile.size(); ++j) {
            Vector3 p = path[i] + right * profile[j].x + up * profile[j].y;
            Vector3 n = right * pointNormal[j].x + up * pointNormal[j].y;
            line.push_back(b.Add(p, n, {across[j] / totalAcross, travelled * vPerMetre}));
        }
        grid.push_back(std::move(line));
    }
    for (size_t r = 0; r + 1 < grid.size(); ++r)
        for (size_t j = 0; j + 1 < profile.size(); ++j)
            b.Quad(grid[r][j], grid[r][j + 1], grid[r + 1][j + 1], grid[r + 1][j]);
    return b.Finish("Extrusion");
}

std::shared_ptr<Mesh> MeshGenerator::Ribbon(const std::vector<Vector3>& path, float width,
                                            const std::vector<Vector3>& ups, float vPerMetre, bool closed) {
    // Listing the left edge first makes the strip face up and puts u = 0 on the left.
    auto m = Extrude(path, {{-width * 0.5f, 0}, {width * 0.5f, 0}}, ups, vPerMetre, closed);
    m->name = "Ribbon";
    return m;
}

}  // namespace engine
