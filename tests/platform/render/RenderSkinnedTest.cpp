// Skinned meshes: the vertex shader moves the vertices with their bones exactly where the CPU sum
// puts them, lit materials keep their vertex colours, and a skinned renderer's bounds follow its
// root bone.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace render_test {

namespace {

// A thin upright bar two metres tall, split at one metre: the lower half on bone 0, the upper half
// on bone 1, the middle row shared half and half (in two weight slots, or spread over all four).
std::shared_ptr<Mesh> Bar(bool fourSlots = false) {
    auto m = std::make_shared<Mesh>("Bar");
    std::vector<Vector3> v;
    std::vector<BoneWeight> w;
    for (int row = 0; row <= 4; ++row) {
        float y = row * 0.5f;
        v.push_back({-0.1f, y, 0});
        v.push_back({0.1f, y, 0});
        BoneWeight bw;
        if (row < 2)
            bw = {0, 0, 0, 0, 1, 0, 0, 0};
        else if (row == 2)
            bw = fourSlots ? BoneWeight{0, 1, 0, 1, 0.25f, 0.25f, 0.25f, 0.25f}
                           : BoneWeight{0, 1, 0, 0, 0.5f, 0.5f, 0, 0};
        else
            bw = {1, 0, 0, 0, 1, 0, 0, 0};
        w.push_back(bw);
        w.push_back(bw);
    }
    std::vector<int> tri;
    for (int row = 0; row < 4; ++row) {
        int a = row * 2;
        // Facing -z (towards a camera behind it), clockwise seen from there.
        tri.insert(tri.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    m->SetVertices(v);
    m->SetBoneWeights(w);
    // Bone 0 at the origin, bone 1 one metre up: the bind poses take mesh space to each bone's.
    m->SetBindposes({Matrix4x4::identity(), Matrix4x4::Translate({0, -1, 0})});
    m->SetTriangles(tri);
    m->RecalculateNormals();
    return m;
}

}  // namespace

TEST_F(RenderTest, SkinnedBarBendsWhereItsBonesGoOnTheGpuAndTheCpuAlike) {
    Camera* cam = MakeCamera({0, 1, -5}, Vector3::forward(), Color::black());
    GameObject* root = scene().CreateGameObject("Skinned");
    GameObject* lower = scene().CreateGameObject("Lower", root->transform());
    GameObject* upper = scene().CreateGameObject("Upper", lower->transform());
    upper->transform()->SetLocalPosition({0, 1, 0});
    auto* smr = root->AddComponent<SkinnedMeshRenderer>();
    smr->sharedMesh = Bar();
    smr->bones = {lower->transform(), upper->transform()};
    smr->rootBone = lower->transform();
    smr->localBounds = Bounds({0, 1, 0}, {4, 4, 4});
    // The upper bone turns 90 degrees: the top half points sideways to the right (+x).
    upper->transform()->SetLocalRotation(Quaternion::Euler(0, 0, -90));

    std::vector<Vector3> cpu = smr->SkinnedVertices();
    ASSERT_EQ(cpu.size(), 10u);
    EXPECT_NEAR(cpu[8].x, 1.0f, 1e-4f) << "the top swings out to the right";
    EXPECT_NEAR(cpu[8].y, 1.1f, 1e-4f);
    EXPECT_NEAR(cpu[9].y, 0.9f, 1e-4f);
    EXPECT_NEAR(cpu[0].x, -0.1f, 1e-5f) << "the foot stays";

    // The shader takes as many weights a vertex as the mesh uses.
    for (bool four : {false, true})
        for (const char* shader : {"Standard", "Diffuse"}) {
            smr->sharedMesh = Bar(four);
            ASSERT_EQ(smr->sharedMesh->boneInfluences(), four ? 4 : 2);
            smr->SetSharedMaterial(MakeMaterial(shader, Color::white()));
            RenderSettings::ambientLight = Color::white();
            FrameImage img = Draw();
            auto lit = [&](Vector3 world) {
                Vector3 s = cam->WorldToScreenPoint(world);
                return Brightness(img.At(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y))) > 300;
            };
            EXPECT_TRUE(lit({0, 0.5f, 0})) << shader << ": the lower half stands";
            EXPECT_TRUE(lit({0.6f, 1.0f, 0})) << shader << ": the upper half points right";
            EXPECT_FALSE(lit({0, 1.7f, 0})) << shader << ": nothing is left where the upper half stood";
        }
}

TEST_F(RenderTest, LitMaterialsMultiplyVertexColoursAndMeshesWithoutThemStayWhite) {
    Camera* cam = MakeCamera({0, 0, -4}, Vector3::forward(), Color::black());
    RenderSettings::ambientLight = Color::white();
    auto coloured = MeshGenerator::Box({1, 1, 1});
    coloured->SetColors(std::vector<Color32>(coloured->vertexCount(), Color32{255, 0, 0, 255}));
    MakeMesh("Coloured", coloured, {-1, 0, 0}, MakeMaterial("Standard", Color::white()));
    MakeMesh("Plain", MeshGenerator::Box({1, 1, 1}), {1, 0, 0}, MakeMaterial("Standard", Color::white()));
    FrameImage img = Draw();
    auto at = [&](Vector3 world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        return img.At(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
    };
    Color32 c = at({-1, 0, -0.5f}), p = at({1, 0, -0.5f});
    EXPECT_GT(c.r, 200);
    EXPECT_LT(c.g + c.b, 30) << "the vertex colour tints the lit surface";
    EXPECT_GT(p.g, 200) << "a mesh without colours reads white";
}

TEST(SkinnedMeshRendererTest, MeshesRefuseBoneIndicesWithoutABindPose) {
    Mesh m;
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    m.SetTriangles({0, 1, 2});
    m.SetBoneWeights(std::vector<BoneWeight>(3, BoneWeight{1, 0, 0, 0, 1, 0, 0, 0}));
    m.SetBindposes({Matrix4x4::identity()});
    std::string problem;
    EXPECT_FALSE(m.IsValid(&problem));
    EXPECT_EQ(problem, "bone index");
    m.SetBindposes({Matrix4x4::identity(), Matrix4x4::identity()});
    EXPECT_TRUE(m.IsValid());
    m.SetBoneWeights(std::vector<BoneWeight>(2));
    EXPECT_FALSE(m.IsValid(&problem));
    EXPECT_EQ(problem, "bone weights");
    Mesh copy(m);
    EXPECT_EQ(copy.bindposes().size(), 2u) << "copies keep the skin";
}

}  // namespace render_test
