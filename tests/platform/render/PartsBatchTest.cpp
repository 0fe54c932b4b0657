// A vehicle's parts merged into one skinned draw per material: each part must still follow its own
// transform after the merge, cast its shadow, and what cannot be merged must draw as before.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/PartsBatch.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace render_test {

namespace {

struct Vehicle {
    GameObject* root;
    GameObject* wheel;
};

// A red body with a red tank on it, a green wheel on its own child, a see-through screen.
Vehicle MakeVehicle(Scene& scene, const std::shared_ptr<Material>& red,
                    const std::shared_ptr<Material>& green) {
    GameObject* root = scene.CreateGameObject("Vehicle");
    auto part = [&](const char* name, Transform* parent, Vector3 at, Vector3 size,
                    std::shared_ptr<Material> m) {
        GameObject* go = scene.CreateGameObject(name, parent);
        go->transform()->SetLocalPosition(at);
        go->AddComponent<MeshFilter>()->sharedMesh = MeshGenerator::Box(size);
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(m));
        return go;
    };
    GameObject* body = part("Body", root->transform(), {-1, 0, 0}, {1, 1, 1}, red);
    part("Tank", body->transform(), {0, 0.8f, 0}, {0.6f, 0.6f, 0.6f}, red);
    GameObject* wheel = part("Wheel", root->transform(), {1, 0, 0}, {0.8f, 0.8f, 0.8f}, green);
    auto glass = std::make_shared<Material>(Shader::Find("Transparent/Diffuse"));
    glass->SetColor(Color(1, 1, 1, 0.3f));
    part("Screen", body->transform(), {0, 0, -0.6f}, {0.8f, 0.3f, 0.05f}, glass);
    return {root, wheel};
}

}  // namespace

TEST_F(RenderTest, MergedPartsDrawInOneCallPerMaterialAndFollowTheirTransforms) {
    Camera* cam = MakeCamera({0, 0.5f, -6});
    MakeSun(Vector3(0.3f, -1, 0.5f).normalized());
    RenderSettings::ambientLight = {0.4f, 0.4f, 0.4f, 1};
    auto red = MakeMaterial("Standard", Color(0.9f, 0.1f, 0.1f, 1));
    auto green = MakeMaterial("Standard", Color(0.1f, 0.9f, 0.1f, 1));
    Vehicle v = MakeVehicle(scene(), red, green);
    auto* batch = v.root->AddComponent<PartsBatch>();
    auto at = [&](const FrameImage& img, Vector3 p) { return PixelAt(img, cam, p); };

    // The first frame merges the three lit parts; the screen stays a renderer of its own.
    FrameImage first = Draw();
    ASSERT_TRUE(batch->merged());
    auto merged = v.root->GetComponentsInChildren<SkinnedMeshRenderer>();
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0]->sharedMaterials.size(), 2u);
    int still = 0;
    for (MeshRenderer* r : v.root->GetComponentsInChildren<MeshRenderer>()) still += r->enabled() ? 1 : 0;
    EXPECT_EQ(still, 1);
    EXPECT_EQ(service_->stats().drawCalls, 3);  // red, green, the screen
    EXPECT_GT(at(first, {1, 0, 0}).g, 120);
    EXPECT_GT(at(first, {-1, 0.8f, 0}).r, 120) << "the tank rides on the body";

    // The wheel moves up on its own, the vehicle as a whole moves right.
    v.wheel->transform()->SetLocalPosition({1, 1.5f, 0});
    FrameImage raised = Draw();
    EXPECT_GT(at(raised, {1, 1.5f, 0}).g, 120);
    EXPECT_LT(at(raised, {1, 0, 0}).g, 60) << "nothing left where the wheel was";
    v.root->transform()->SetPosition({0.5f, 0, 0});
    FrameImage moved = Draw();
    EXPECT_GT(at(moved, {1.5f, 1.5f, 0}).g, 120);
    EXPECT_GT(at(moved, {-0.5f, 0, 0}).r, 120);
}

// Merged parts are skinned, and skinned renderers cast shadows like any other.
TEST_F(RenderTest, MergedPartsCastTheirShadow) {
    QualitySettings::SetQualityLevel(2);
    Camera* cam = MakeCamera({0, 6, -6}, Vector3(0, -1, 1).normalized());
    cam->farClipPlane = 200;
    auto grey = MakeMaterial("Standard", Color::white());
    MakeMesh("Ground", MeshGenerator::Plane(20, 20, 1, 1), Vector3::zero(), grey);
    Vehicle v = MakeVehicle(scene(), grey, grey);
    v.root->transform()->SetPosition({1, 1.5f, 0});  // the body over the origin
    v.root->AddComponent<PartsBatch>();
    MakeShadowingSun();
    auto at = [&](const FrameImage& img, Vector3 p) { return PixelAt(img, cam, p); };
    FrameImage img = Draw(2);
    ASSERT_EQ(v.root->GetComponentsInChildren<SkinnedMeshRenderer>().size(), 1u);
    EXPECT_LT(Brightness(at(img, {0, 0, -0.4f})), Brightness(at(img, {-3, 0, 0})) / 2);
}

// Skinned casters put only their faces turned to the sun into the shadow map: one-sided panels
// facing up still shadow the ground under them.
TEST_F(RenderTest, MergedPanelsFacingTheSunShadowTheGround) {
    QualitySettings::SetQualityLevel(2);
    Camera* cam = MakeCamera({0, 6, -6}, Vector3(0, -1, 1).normalized());
    cam->farClipPlane = 200;
    auto grey = MakeMaterial("Standard", Color::white());
    MakeMesh("Ground", MeshGenerator::Plane(20, 20, 1, 1), Vector3::zero(), grey);
    GameObject* root = scene().CreateGameObject("Panels");
    for (float x : {-0.75f, 0.75f}) {
        GameObject* panel = MakeMesh("Panel", MeshGenerator::Plane(1.5f, 1.5f, 1, 1), {x, 1.5f, 0}, grey);
        panel->transform()->SetParent(root->transform());
    }
    root->AddComponent<PartsBatch>();
    MakeShadowingSun();
    auto at = [&](const FrameImage& img, Vector3 p) { return PixelAt(img, cam, p); };
    FrameImage img = Draw(2);
    ASSERT_EQ(root->GetComponentsInChildren<SkinnedMeshRenderer>().size(), 1u);
    EXPECT_LT(Brightness(at(img, {0, 0, 0})), Brightness(at(img, {-4, 0, 0})) / 2);
}

}  // namespace render_test
