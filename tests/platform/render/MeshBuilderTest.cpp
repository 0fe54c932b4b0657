// Combined meshes: pieces keep facing the way their normals point (a mirroring matrix included),
// surfaces of revolution face away from their axis, colours and sub-meshes go where they were put.
#include <gtest/gtest.h>

#include <functional>

#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshGenerator.h"

namespace {

using namespace engine;

// Each case is a callback that adds pieces to whatever builder it is handed, so one case can be
// run on several builders with different settings. The meaning of `triangles` depends on the test:
// in the facing test 0 means the count is not checked, while in the coarse test 0 means nothing
// may be left and a negative value means fewer than at full detail but not none.
struct BuilderCase {
    const char* name;
    std::function<void(MeshBuilder&)> add;
    int triangles;
};

TEST(MeshBuilder, PiecesFaceOutwardsTheWayTheirNormalsPoint) {
    const Color32 red{255, 0, 0, 255};
    const BuilderCase cases[] = {
        {"box", [&](MeshBuilder& b) { b.Add(*MeshGenerator::Box(), Matrix4x4::identity(), red); }, 12},
        {"mirrored box",
         [&](MeshBuilder& b) {
             // The scale has one negative axis, so the matrix mirrors the box and reverses its
             // winding. Unless the builder swaps the triangle order back, the winding check below
             // fails.
             b.Add(*MeshGenerator::Box(),
                   Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {-1, 2, 0.5f}), red);
         },
         12},
        {"lathe ball",
         [&](MeshBuilder& b) {
             // Profile points pair a position along the axis with a radius. Five points make 4
             // bands of 12 segments with 2 triangles each, 96 in all, and the collapsed triangles
             // at the zero-radius ends are counted too.
             b.AddLathe({{-0.5f, 0}, {-0.35f, 0.35f}, {0, 0.5f}, {0.35f, 0.35f}, {0.5f, 0}}, 12,
                        Matrix4x4::TRS({0, 1, 0}, Quaternion::Euler(0, 40, 0), Vector3::one()), red);
         },
         4 * 12 * 2},
        {"tube",
         [&](MeshBuilder& b) {
             b.AddTube({0, 0, 0}, {1, 1, 0}, 0.1f, 8, red);
         },
         0},
    };
    for (const BuilderCase& c : cases) {
        MeshBuilder b(2);
        c.add(b);
        auto mesh = b.Build(c.name);
        std::string problem;
        ASSERT_TRUE(mesh->IsValid(&problem)) << c.name << ": " << problem;
        if (c.triangles) {
            EXPECT_EQ(b.triangleCount(), c.triangles) << c.name;
        }
        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        Vector3 centre = mesh->bounds().center;
        const auto& tri = mesh->GetTriangles(0);
        for (size_t t = 0; t < tri.size(); t += 3) {
            Vector3 a = v[tri[t]], p = v[tri[t + 1]], d = v[tri[t + 2]];
            Vector3 face = Vector3::Cross(p - a, d - a);
            // A collapsed triangle has a zero cross product and so no facing, which would fail the
            // strict comparisons below.
            if (face.sqrMagnitude() < 1e-12f) continue;  // the lathe's poles
            ASSERT_GT(Vector3::Dot(face, n[tri[t]] + n[tri[t + 1]] + n[tri[t + 2]]), 0)
                << c.name << " triangle " << t / 3 << " winds against its normals";
            // This holds because each case adds a single convex piece, so the centre of the bounds
            // lies behind every face.
            ASSERT_GT(Vector3::Dot(face, (a + p + d) / 3.0f - centre), 0)
                << c.name << " triangle " << t / 3 << " faces in";
        }
        for (Color32 col : mesh->colors32()) ASSERT_EQ(col, red);
        EXPECT_TRUE(mesh->GetTriangles(1).empty()) << "nothing was put in the second sub-mesh";
    }
}

TEST(MeshBuilder, SubMeshesCollectTheirOwnPieces) {
    MeshBuilder b(2);
    b.Add(*MeshGenerator::Box(), Matrix4x4::identity(), Color32{1, 2, 3, 255}, 0);
    b.Add(*MeshGenerator::Box(), Matrix4x4::Translate({3, 0, 0}), Color32{4, 5, 6, 255}, 1);
    b.Add(*MeshGenerator::Box(), Matrix4x4::Translate({6, 0, 0}), Color32{7, 8, 9, 255},
          7);  // clamped to the last
    auto mesh = b.Build("parts");
    ASSERT_EQ(mesh->subMeshCount(), 2);
    EXPECT_EQ(mesh->GetTriangles(0).size(), 36u);
    // A box has 12 triangles, 36 indices. The box sent to sub-mesh 7 joins the one in sub-mesh 1,
    // which makes 72, and its indices come last, so the final one leads to its red value of 7.
    EXPECT_EQ(mesh->GetTriangles(1).size(), 72u);
    EXPECT_EQ(mesh->colors32()[mesh->GetTriangles(1).back()].r, 7);
    // Unit boxes centred at x = 0, 3 and 6 span -0.5 to 6.5.
    EXPECT_NEAR(mesh->bounds().size().x, 7, 1e-4f);
}

// A coarse builder halves lathes and tubes (never below four sides) and leaves thin pieces out,
// measured along the piece's own axes however it is turned.
TEST(MeshBuilder, ACoarseBuildDropsThinPiecesAndHalvesSegments) {
    const Color32 c{9, 9, 9, 255};
    const BuilderCase cases[] = {
        {"lathe",
         [&](MeshBuilder& b) {
             // Three profile points make 2 bands, and 12 segments halve to 6, so 2 * 6 * 2 = 24
             // triangles remain.
             b.AddLathe({{-0.1f, 0.3f}, {0, 0.35f}, {0.1f, 0.3f}}, 12, Matrix4x4::identity(), c);
         },
         2 * 6 * 2},
        {"turned spoke",
         [&](MeshBuilder& b) {
             // Turned by 45 degrees, the spoke spans about 0.36 in both world y and z and would
             // seem thin in x alone, like the plate below. Along its own axes two sides are 0.01,
             // under the 0.03 limit, so it goes. The plate has just one thin side and stays.
             b.Add(*MeshGenerator::Box(),
                   Matrix4x4::TRS({}, Quaternion::Euler(45, 0, 0), {0.01f, 0.5f, 0.01f}), c);
         },
         0},
        {"flat plate",
         [&](MeshBuilder& b) {
             b.Add(*MeshGenerator::Box(), Matrix4x4::Scale({0.3f, 0.3f, 0.005f}), c);
         },
         12},
        {"thin tube",
         [&](MeshBuilder& b) {
             b.AddTube({0, 0, 0}, {1, 0, 0}, 0.01f, 8, c);
         },
         0},
        {"thick tube",
         [&](MeshBuilder& b) {
             b.AddTube({0, 0, 0}, {1, 0, 0}, 0.05f, 8, c);
         },
         -1},
    };
    for (const BuilderCase& k : cases) {
        MeshBuilder full, coarse;
        coarse.SetDetail(0.5f, 0.03f);
        k.add(full);
        k.add(coarse);
        if (k.triangles >= 0) {
            EXPECT_EQ(coarse.triangleCount(), k.triangles) << k.name;
        } else {
            EXPECT_GT(coarse.triangleCount(), 0) << k.name;
            EXPECT_LT(coarse.triangleCount(), full.triangleCount()) << k.name;
        }
        EXPECT_GT(full.triangleCount(), 0) << k.name << " is drawn at full detail";
    }
    MeshBuilder b;
    b.SetDetail(0.1f, 0);
    // A tenth of 18 is 1.8, which the floor raises to 4. For 3 the floor would exceed the request,
    // so the request wins.
    EXPECT_EQ(b.Segments(18), 4);
    EXPECT_EQ(b.Segments(3), 3) << "never more than asked";
}

}  // namespace
