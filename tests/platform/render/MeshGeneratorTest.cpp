// Procedural meshes: every generator's triangles face the way its normals point (clockwise front
// faces), normals are unit length and point outwards, bounds fit, and ribbons follow their path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Log.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/TerrainMesh.h"

namespace {

using namespace engine;

struct GeneratorCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    Vector3 size;   // expected bounds size
    bool closed;    // normals point away from the centre
    int triangles;  // expected count, 0 = not checked
};

class MeshGeneratorTest : public ::testing::TestWithParam<GeneratorCase> {};

TEST_P(MeshGeneratorTest, FacesNormalsAndBoundsAgree) {
    const GeneratorCase& c = GetParam();
    auto mesh = c.make();
    std::string problem;
    ASSERT_TRUE(mesh->IsValid(&problem)) << problem;
    const auto& v = mesh->vertices();
    const auto& n = mesh->normals();
    ASSERT_EQ(n.size(), v.size());
    ASSERT_EQ(mesh->uv().size(), v.size());
    ASSERT_EQ(mesh->tangents().size(), v.size());
    auto tri = mesh->GetTriangles(0);
    ASSERT_EQ(tri.size() % 3, 0u);
    if (c.triangles) {
        EXPECT_EQ(static_cast<int>(tri.size() / 3), c.triangles);
    }
    for (const Vector3& normal : n) EXPECT_NEAR(normal.magnitude(), 1.0f, 1e-4f);
    Vector3 centre = mesh->bounds().center;
    for (size_t t = 0; t < tri.size(); t += 3) {
        Vector3 a = v[tri[t]], b = v[tri[t + 1]], d = v[tri[t + 2]];
        Vector3 face = Vector3::Cross(b - a, d - a);
        Vector3 avg = n[tri[t]] + n[tri[t + 1]] + n[tri[t + 2]];
        ASSERT_GT(Vector3::Dot(face, avg), 0)
            << c.name << " triangle " << t / 3 << " winds against its normals";
        if (c.closed) {
            Vector3 mid = (a + b + d) / 3.0f;
            ASSERT_GT(Vector3::Dot(face, mid - centre), 0)
                << c.name << " triangle " << t / 3 << " faces inwards";
        }
    }
    Vector3 size = mesh->bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 1e-3f);
    EXPECT_NEAR(size.y, c.size.y, 1e-3f);
    EXPECT_NEAR(size.z, c.size.z, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Generators, MeshGeneratorTest,
    ::testing::Values(
        GeneratorCase{"box",
                      [] {
                          return MeshGenerator::Box({2, 1, 3});
                      },
                      {2, 1, 3},
                      true,
                      12},
        GeneratorCase{"sphere", [] { return MeshGenerator::Sphere(0.5f, 12, 8); }, {1, 1, 1}, true, 0},
        GeneratorCase{"cylinder", [] { return MeshGenerator::Cylinder(0.5f, 2, 12); }, {1, 2, 1}, true, 48},
        GeneratorCase{"capsule", [] { return MeshGenerator::Capsule(0.5f, 3, 12, 8); }, {1, 3, 1}, true, 0},
        GeneratorCase{"plane", [] { return MeshGenerator::Plane(4, 6, 2, 3); }, {4, 0, 6}, false, 12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshGenerator, PlaneFacesUp) {
    auto plane = MeshGenerator::Plane(2, 2, 1, 1);
    for (const Vector3& n : plane->normals()) EXPECT_EQ(n, Vector3::up());
}

// A strip along a path that turns right: each row is the path point with the left edge at
// cross(direction, up) * width / 2, faces up, and v counts metres travelled.
TEST(MeshGenerator, RibbonFollowsItsPathWithTheLeftEdgeFirst) {
    std::vector<Vector3> path = {{0, 0, 0}, {0, 0, 2}, {0, 0, 4}, {2, 0, 6}};
    auto strip = MeshGenerator::Ribbon(path, 0.5f, {}, 0.5f);
    const auto& v = strip->vertices();
    ASSERT_EQ(v.size(), path.size() * 2);
    EXPECT_EQ(strip->GetTriangles(0).size(), (path.size() - 1) * 6);
    for (size_t i = 0; i < path.size(); ++i) {
        Vector3 left = v[2 * i], right = v[2 * i + 1];
        EXPECT_NEAR(Vector3::Distance(left, right), 0.5f, 1e-4f) << i;
        EXPECT_NEAR(Vector3::Distance((left + right) * 0.5f, path[i]), 0.0f, 1e-4f) << i;
    }
    // Going along +z, the left edge is on -x.
    EXPECT_NEAR(v[0].x, -0.25f, 1e-5f);
    for (const Vector3& n : strip->normals()) EXPECT_GT(n.y, 0.99f);
    EXPECT_NEAR(strip->uv()[2].y, 1.0f, 1e-5f);  // 2 m at half a unit a metre
    EXPECT_NEAR(strip->uv()[0].x, 0.0f, 1e-5f);
    EXPECT_NEAR(strip->uv()[1].x, 1.0f, 1e-5f);
}

TEST(MeshGenerator, ClosedRibbonJoinsItsEndsAndShortPathsGiveNothing) {
    std::vector<Vector3> loop = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    auto ring = MeshGenerator::Ribbon(loop, 1.0f, {}, 1.0f, true);
    EXPECT_EQ(ring->vertexCount(), 10);  // one row again at the start
    EXPECT_NEAR(Vector3::Distance(ring->vertices()[0], ring->vertices()[8]), 0.0f, 1e-4f);
    EXPECT_NEAR(ring->uv()[8].y, 40.0f, 1e-3f);
    EXPECT_EQ(MeshGenerator::Ribbon({{1, 2, 3}}, 1.0f)->vertexCount(), 0);
}

TEST(MeshGenerator, ExtrudedWallProfileFacesLeftAndBankingTiltsTheRoad) {
    std::vector<Vector3> path = {{0, 0, 0}, {0, 0, 5}};
    auto wall = MeshGenerator::Extrude(path, {{0, 0}, {0, 1}});
    for (const Vector3& n : wall->normals()) EXPECT_NEAR(n.x, -1.0f, 1e-4f);
    // Banked by an up tilted towards +x: the road's normal follows it.
    Vector3 tilted = Vector3(0.5f, 1, 0).normalized();
    auto road = MeshGenerator::Ribbon(path, 4.0f, {tilted, tilted});
    for (const Vector3& n : road->normals()) EXPECT_NEAR(Vector3::Dot(n, tilted), 1.0f, 1e-4f);
}

TEST(Mesh, RefusesBadTrianglesAndCountsChanges) {
    LogCapture log;
    Mesh m("m");
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    uint64_t before = m.version();
    EXPECT_FALSE(m.SetTriangles({0, 1, 3}));
    EXPECT_FALSE(m.SetTriangles({0, 1}));
    EXPECT_FALSE(m.SetTriangles({0, 1, -1}));
    EXPECT_EQ(m.version(), before) << "refused input changes nothing";
    EXPECT_TRUE(m.SetTriangles({0, 1, 2}));
    EXPECT_GT(m.version(), before);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    // Clockwise from -z (0,0 -> 0,1 -> 1,0): the normal points at the viewer on -z.
    m.RecalculateNormals();
    EXPECT_NEAR(m.normals()[0].z, -1.0f, 1e-5f);
    m.SetColors({{1, 2, 3, 4}});
    std::string problem;
    EXPECT_FALSE(m.IsValid(&problem));
    EXPECT_EQ(problem, "colors");
    m.Clear();
    EXPECT_EQ(m.vertexCount(), 0);
    EXPECT_TRUE(m.IsValid());
}

// A ramp rising 1 m per metre along +x: heights carried over, normals leaning back towards -x,
// faces up, and a fine grid sampled down to the requested size.
TEST(TerrainMesh, HeightsNormalsAndSampling) {
    const int res = 9;
    std::vector<float> heights(res * res);
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x) heights[z * res + x] = x * 1.0f;  // 1 m per sample, samples 1 m apart
    auto mesh = TerrainMesh::Build(res, heights, {8, 10, 8});
    ASSERT_EQ(mesh->vertexCount(), res * res);
    EXPECT_EQ(mesh->GetTriangles(0).size(), size_t((res - 1) * (res - 1) * 6));
    EXPECT_NEAR(mesh->vertices()[res * 4 + 3].y, 3.0f, 1e-5f);
    EXPECT_NEAR(mesh->bounds().size().y, 8.0f, 1e-4f);
    Vector3 expected = Vector3(-1, 1, 0).normalized();
    for (const Vector3& n : mesh->normals()) EXPECT_NEAR(Vector3::Dot(n, expected), 1.0f, 1e-4f);
    const auto& v = mesh->vertices();
    auto tri = mesh->GetTriangles(0);
    for (size_t t = 0; t < tri.size(); t += 3)
        ASSERT_GT(Vector3::Cross(v[tri[t + 1]] - v[tri[t]], v[tri[t + 2]] - v[tri[t]]).y, 0)
            << "face " << t / 3;
    EXPECT_EQ(mesh->uv().back(), Vector2(1, 1));
    // The first cell is split from sample (0, 1) to (1, 0), the way the terrain collider splits it.
    std::vector<int> first(tri.begin(), tri.begin() + 6);
    auto uses = [&](int t, int vertex) {
        return std::count(first.begin() + t * 3, first.begin() + t * 3 + 3, vertex) == 1;
    };
    for (int t = 0; t < 2; ++t)
        EXPECT_TRUE(uses(t, res) && uses(t, 1)) << "triangle " << t << " shares the diagonal";

    auto coarse = TerrainMesh::Build(res, heights, {8, 10, 8}, 5);
    EXPECT_EQ(coarse->vertexCount(), 25);
    EXPECT_NEAR(coarse->vertices()[2].y, 4.0f, 1e-5f) << "middle of the ramp";

    LogCapture log;
    EXPECT_EQ(TerrainMesh::Build(res, {1, 2, 3}, {8, 10, 8})->vertexCount(), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// A bumpy 16-cell grid cut into four 8-cell chunks: the finest level lies on the whole mesh's
// samples, the coarse one keeps every other sample, every surface faces up and every skirt faces
// out of its chunk, and where a fine chunk meets a coarse neighbour the skirts close the crack.
TEST(TerrainMesh, ChunksTileTheGridAndTheirSkirtsCloseCracksBetweenLevels) {
    const int res = 17;
    std::vector<float> heights(res * res);
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x) heights[z * res + x] = ((x * 7 + z * 3) % 5) * 0.8f + 0.1f * x;
    const Vector3 size(160, 10, 160);  // 10 m cells
    auto whole = TerrainMesh::Build(res, heights, size);
    auto chunks = TerrainMesh::BuildChunks(res, heights, size, 129, 8, 2);
    ASSERT_EQ(chunks.size(), 4u);
    auto heightAt = [&](float x, float z) {  // the whole mesh's sample at a grid point
        return whole->vertices()[static_cast<size_t>(std::lround(z / 10) * res + std::lround(x / 10))].y;
    };
    for (const auto& chunk : chunks) {
        ASSERT_EQ(chunk.levels.size(), 2u);
        const Mesh& fine = *chunk.levels[0];
        const Mesh& coarse = *chunk.levels[1];
        EXPECT_LT(coarse.GetTriangles(0).size(), fine.GetTriangles(0).size());
        const Bounds b = fine.bounds();
        for (const Mesh* m : {&fine, &coarse}) {
            const auto& v = m->vertices();
            const auto& tri = m->GetTriangles(0);
            int up = 0, out = 0, faces = 0;
            for (size_t t = 0; t < tri.size(); t += 3, ++faces) {
                Vector3 a = v[tri[t]], n = Vector3::Cross(v[tri[t + 1]] - a, v[tri[t + 2]] - a);
                Vector3 away = (a + v[tri[t + 1]] + v[tri[t + 2]]) / 3.0f - b.center;
                away.y = 0;
                if (n.y > 0) {
                    ++up;
                } else {
                    EXPECT_GT(Vector3::Dot(n, away), 0) << "a skirt face turned into its chunk";
                    ++out;
                }
            }
            EXPECT_GT(up, 0);
            EXPECT_GT(out, 0);
            // Every vertex lies on a grid sample (its surface) or below it (its skirt).
            int onSurface = 0;
            for (const Vector3& p : v) {
                const float h = heightAt(p.x, p.z);
                EXPECT_LE(p.y, h + 1e-4f);
                onSurface += std::abs(p.y - h) < 1e-4f ? 1 : 0;
            }
            EXPECT_EQ(onSurface, m == &fine ? 9 * 9 : 5 * 5);
        }
        EXPECT_EQ(fine.GetTriangles(0).size() - 8 * 8 * 6, size_t(4 * 8 * 6))
            << "a skirt quad per border cell";
    }
    // Chunks 0 (x 0..80) and 1 (x 80..160) share the line x = 80. Drawn fine and coarse, the
    // lower border must reach the higher one's skirt at every sample along it.
    // Height along x = 80 at z = 0, 10 ... 80, on the top or the bottom of the skirt, between the
    // mesh's neighbouring samples `spacing` metres apart.
    auto border = [&](const Mesh& m, float spacing, bool lowest) {
        std::vector<float> line(9, lowest ? 1e9f : -1e9f);
        std::vector<Vector3> points;
        for (const Vector3& p : m.vertices())
            if (std::abs(p.x - 80) < 1e-3f) points.push_back(p);
        for (int k = 0; k <= 8; ++k) {
            const float z = k * 10.0f;
            float best = lowest ? 1e9f : -1e9f;
            for (const Vector3& p : points)
                for (const Vector3& q : points) {
                    if (p.z > z + 1e-3f || q.z < z - 1e-3f || q.z - p.z > spacing + 1e-3f) continue;
                    float t = q.z > p.z ? (z - p.z) / (q.z - p.z) : 0;
                    float y = p.y + (q.y - p.y) * t;
                    best = lowest ? std::min(best, y) : std::max(best, y);
                }
            line[k] = best;
        }
        return line;
    };
    const Mesh& fine = *chunks[0].levels[0];
    const Mesh& coarse = *chunks[1].levels[1];
    const auto fineTop = border(fine, 10, false), fineBottom = border(fine, 10, true);
    const auto coarseTop = border(coarse, 20, false), coarseBottom = border(coarse, 20, true);
    bool apart = false;
    for (int k = 0; k <= 8; ++k) {
        apart = apart || std::abs(fineTop[k] - coarseTop[k]) > 0.1f;
        EXPECT_LE(fineBottom[k], coarseTop[k] + 1e-3f) << "crack at z = " << k * 10;
        EXPECT_LE(coarseBottom[k], fineTop[k] + 1e-3f) << "crack at z = " << k * 10;
    }
    EXPECT_TRUE(apart) << "the two levels should part along the border for this test to mean anything";

    LogCapture log;
    EXPECT_TRUE(TerrainMesh::BuildChunks(res, {1, 2, 3}, size).empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(TerrainMesh, ControlTextureNormalisesWeightsIntoChannels) {
    // Two cells of three layers: an even mix, then nothing at all (falls back to layer 0).
    auto tex = TerrainMesh::ControlTexture(2, 1, 3, {1, 1, 2, 0, 0, 0});
    EXPECT_EQ(tex->GetPixel(0, 0), Color32(64, 64, 128, 0));
    EXPECT_EQ(tex->GetPixel(1, 0), Color32(255, 0, 0, 0));
    LogCapture log;
    auto bad = TerrainMesh::ControlTexture(2, 2, 2, {1, 0});
    EXPECT_EQ(bad->GetPixel(1, 1), Color32(255, 0, 0, 0));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
