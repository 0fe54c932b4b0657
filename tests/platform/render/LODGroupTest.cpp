// Levels of detail: the level a camera picks from the group's height on screen, what each render
// draws and what throws the shadow, and parts merged per level.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/LODGroup.h"
#include "platform/render/PartsBatch.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace render_test {

namespace {

// A 60 degree camera's y scale: 1 / tan(30 degrees).
constexpr float kYScale = 1.7320508f;

// A group of size 2 whose levels take over at screen heights 0.5, 0.2 and 0.05.
LODGroup* MakeGroup(Scene& scene) {
    GameObject* go = scene.CreateGameObject("Group");
    auto* g = go->AddComponent<LODGroup>();
    g->size = 2;
    g->SetLODs({LOD(0.5f, {}), LOD(0.2f, {}), LOD(0.05f, {})});
    return g;
}

}  // namespace

TEST(LODGroupLevels, TheCameraPicksTheFirstLevelTheGroupIsTallEnoughFor) {
    Scene scene("LOD");
    LODGroup* g = MakeGroup(scene);
    // Seen from d metres, a 2 m group stands 2 * 1.732 / (2 d) of the picture's height.
    struct Case {
        float distance, bias;
        int level;
    } cases[] = {
        {1, 1, 0},     // 1.73
        {3.4f, 1, 0},  // 0.509
        {3.5f, 1, 1},  // 0.495
        {8.6f, 1, 1},  // 0.201
        {8.7f, 1, 2},  // 0.199
        {34, 1, 2},    // 0.0509
        {35, 1, -1},   // 0.0495: culled
        {35, 2, 2},    // a bias above 1 keeps detail further off
        {3.4f, 0.5f, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g->LevelFor({0, 0, -c.distance}, kYScale, false, c.bias), c.level)
            << c.distance << " m, bias " << c.bias;

    // Scaled up, the group counts as bigger; an orthographic view ignores the distance.
    g->transform()->SetLocalScale({2, 2, 2});
    EXPECT_EQ(g->LevelFor({0, 0, -8.7f}, kYScale, false, 1), 1);
    g->transform()->SetLocalScale({1, 1, 1});
    EXPECT_EQ(g->LevelFor({0, 0, -1000}, 1.0f / 3, true, 1), 1);  // 2 m of a 6 m high view

    EXPECT_EQ(g->LevelFor({0, 0, -1}, 1.0f / 50, true, 1), -1);

    // A forced level holds at any distance; -1 hands the choice back.
    g->ForceLOD(2);
    EXPECT_EQ(g->LevelFor({0, 0, -1}, kYScale, false, 1), 2);
    g->ForceLOD(7);
    EXPECT_EQ(g->LevelFor({0, 0, -1}, kYScale, false, 1), 2) << "clamped to the last level";
    g->ForceLOD(-1);
    EXPECT_EQ(g->LevelFor({0, 0, -1}, kYScale, false, 1), 0);
}

TEST(LODGroupLevels, ThresholdsAreKeptFallingAndBoundsMeasureTheLevels) {
    Scene scene("LOD");
    GameObject* go = scene.CreateGameObject("Group");
    go->transform()->SetPosition({10, 0, 0});
    auto* g = go->AddComponent<LODGroup>();
    GameObject* part = scene.CreateGameObject("Part", go->transform());
    part->transform()->SetLocalPosition({0, 1, 0});
    part->AddComponent<MeshFilter>()->sharedMesh = MeshGenerator::Box({1, 3, 1});
    auto* r = part->AddComponent<MeshRenderer>();
    g->SetLODs({LOD(0.3f, {r}), LOD(0.6f, {r})});
    EXPECT_FLOAT_EQ(g->GetLODs()[1].screenRelativeTransitionHeight, 0.3f);
    g->RecalculateBounds();
    EXPECT_NEAR(g->size, 3, 1e-4f);
    EXPECT_NEAR((g->localReferencePoint - Vector3(0, 1, 0)).magnitude(), 0, 1e-4f);
}

// Near, the red level draws; further off, the green one; far off, nothing. The shadow map draws
// the coarse level even while the camera sees the fine one.
TEST_F(RenderTest, EachCameraRenderDrawsTheLevelItPicks) {
    QualitySettings::SetQualityLevel(2);
    Camera* cam = MakeCamera({0, 0, -3});
    cam->farClipPlane = 500;
    RenderSettings::ambientLight = {1, 1, 1, 1};
    auto red = MakeMaterial("Standard", Color(0.9f, 0.1f, 0.1f, 1));
    auto green = MakeMaterial("Standard", Color(0.1f, 0.9f, 0.1f, 1));
    GameObject* root = scene().CreateGameObject("Group");
    GameObject* fine = MakeMesh("Fine", MeshGenerator::Box({1, 1, 1}), Vector3::zero(), red);
    GameObject* coarse = MakeMesh("Coarse", MeshGenerator::Box({1, 1, 1}), Vector3::zero(), green);
    fine->transform()->SetParent(root->transform());
    coarse->transform()->SetParent(root->transform());
    auto* g = root->AddComponent<LODGroup>();
    g->SetLODs(
        {LOD(0.2f, {fine->GetComponent<MeshRenderer>()}), LOD(0.1f, {coarse->GetComponent<MeshRenderer>()})});
    g->RecalculateBounds();  // 1 m: seen from 3 m, 1 * 1.73 / 6 = 0.289
    auto centre = [&](const FrameImage& img) { return img.At(kWidth / 2, kHeight / 2); };

    FrameImage near = Draw();
    EXPECT_GT(centre(near).r, 150);
    EXPECT_LT(centre(near).g, 80);
    EXPECT_EQ(service_->stats().pass(RenderPass::Main).triangles, 12);

    cam->transform()->SetPosition({0, 0, -6});  // 1 * 1.73 / 12 = 0.144
    FrameImage mid = Draw();
    EXPECT_GT(centre(mid).g, 150);
    EXPECT_LT(centre(mid).r, 80);

    cam->transform()->SetPosition({0, 0, -20});  // 0.043: culled
    FrameImage far = Draw();
    EXPECT_LT(Brightness(centre(far)), 30);
    EXPECT_EQ(service_->stats().pass(RenderPass::Main).triangles, 0);

    // Switched off, the group leaves every level drawn.
    g->SetEnabled(false);
    cam->transform()->SetPosition({0, 0, -3});
    Draw();
    EXPECT_EQ(service_->stats().pass(RenderPass::Main).triangles, 24);
}

TEST_F(RenderTest, TheShadowMapDrawsTheGroupsShadowLevel) {
    QualitySettings::SetQualityLevel(2);
    Camera* cam = MakeCamera({0, 6, -6}, Vector3(0, -1, 1).normalized());
    cam->farClipPlane = 200;
    auto grey = MakeMaterial("Standard", Color::white());
    MakeMesh("Ground", MeshGenerator::Plane(20, 20, 1, 1), Vector3::zero(), grey);
    // The fine level is a thin post over the origin; the coarse one a slab over x = 3 that only
    // the shadow map should ever draw from this close.
    GameObject* root = scene().CreateGameObject("Group");
    GameObject* fine = MakeMesh("Fine", MeshGenerator::Box({0.2f, 0.2f, 0.2f}), {0, 1.5f, 0}, grey);
    GameObject* slab = MakeMesh("Slab", MeshGenerator::Box({1.5f, 0.2f, 1.5f}), {3, 1.5f, 0}, grey);
    fine->transform()->SetParent(root->transform());
    slab->transform()->SetParent(root->transform());
    auto* g = root->AddComponent<LODGroup>();
    g->size = 1;
    g->SetLODs({LOD(0.01f, {fine->GetComponent<MeshRenderer>()}),
                LOD(0.001f, {slab->GetComponent<MeshRenderer>()})});
    MakeShadowingSun();
    auto at = [&](const FrameImage& img, Vector3 p) { return PixelAt(img, cam, p); };

    FrameImage own = Draw(2);
    EXPECT_GT(Brightness(at(own, {3, 0, 0})), 300) << "no shadow under the slab while it is not drawn";
    g->shadowLOD = 1;
    FrameImage coarse = Draw(2);
    EXPECT_LT(Brightness(at(coarse, {3, 0, 0})), Brightness(at(coarse, {-3, 0, 0})) / 2);
    EXPECT_EQ(service_->stats().pass(RenderPass::Main).triangles, 2 + 12)
        << "the camera still draws the ground and the fine level";

    // The same pick made as levels coarser than the camera's, an offset past the last level
    // keeping to the last one.
    g->shadowLOD = 0;
    for (int offset : {1, 5}) {
        g->shadowLODOffset = offset;
        FrameImage shifted = Draw(2);
        EXPECT_LT(Brightness(at(shifted, {3, 0, 0})), Brightness(at(shifted, {-3, 0, 0})) / 2) << offset;
        EXPECT_EQ(service_->stats().pass(RenderPass::Main).triangles, 2 + 12) << offset;
        EXPECT_EQ(service_->stats().pass(RenderPass::Shadow).triangles, 2 + 12) << offset;
    }
}

// Parts merge per level, the merged renderers take the parts' places in the group's levels, and
// parts of no level stay drawn at every distance.
TEST_F(RenderTest, PartsMergeOncePerLevelOfDetail) {
    Camera* cam = MakeCamera({0, 0, -4});
    cam->farClipPlane = 500;
    RenderSettings::ambientLight = {1, 1, 1, 1};
    auto red = MakeMaterial("Standard", Color(0.9f, 0.1f, 0.1f, 1));
    auto blue = MakeMaterial("Standard", Color(0.1f, 0.1f, 0.9f, 1));
    GameObject* root = scene().CreateGameObject("Vehicle");
    auto part = [&](const char* name, Vector3 at, const std::shared_ptr<Material>& m) {
        GameObject* go = MakeMesh(name, MeshGenerator::Box({0.5f, 0.5f, 0.5f}), at, m);
        go->transform()->SetParent(root->transform());
        return go->GetComponent<MeshRenderer>();
    };
    MeshRenderer* f1 = part("Fine1", {-0.5f, 0, 0}, red);
    MeshRenderer* f2 = part("Fine2", {0.5f, 0, 0}, red);
    MeshRenderer* c1 = part("Coarse1", {-0.5f, 0, 0}, blue);
    MeshRenderer* c2 = part("Coarse2", {0.5f, 0, 0}, blue);
    part("Always1", {0, 1, 0}, red);
    part("Always2", {0, -1, 0}, red);
    auto* g = root->AddComponent<LODGroup>();
    g->size = 2;
    g->SetLODs({LOD(0.3f, {f1, f2}), LOD(0.05f, {c1, c2})});
    auto* batch = root->AddComponent<PartsBatch>();

    Draw();
    ASSERT_TRUE(batch->merged());
    EXPECT_EQ(root->GetComponentsInChildren<SkinnedMeshRenderer>().size(), 3u);
    for (const LOD& lod : g->GetLODs()) {
        ASSERT_EQ(lod.renderers.size(), 1u);
        EXPECT_NE(dynamic_cast<SkinnedMeshRenderer*>(lod.renderers[0].get()), nullptr);
    }
    EXPECT_EQ(service_->stats().pass(RenderPass::Main).triangles,
              4 * 12);  // the fine pair and the two of no level
    auto at = [&](const FrameImage& img, Vector3 p) { return PixelAt(img, cam, p); };
    FrameImage near = Draw();
    EXPECT_GT(at(near, {-0.5f, 0, 0}).r, 150);
    EXPECT_LT(at(near, {-0.5f, 0, 0}).b, 80);

    cam->transform()->SetPosition({0, 0, -15});  // 2 * 1.73 / 30 = 0.115: coarse
    FrameImage far = Draw();
    EXPECT_EQ(service_->stats().pass(RenderPass::Main).triangles, 4 * 12);
    EXPECT_GT(at(far, {-0.5f, 0, 0}).b, 150);
    EXPECT_GT(at(far, {0, 1, 0}).r, 150) << "a part of no level draws at every distance";
}

}  // namespace render_test
