// A mirror floor drawn for real: what stands on it shows mirrored, what lies under it and what is
// on layer 4 does not.
#include <gtest/gtest.h>

#include "camera/MirrorReflection.h"
#include "camera/Reflection.h"
#include "platform/render/RenderFixture.h"

namespace render_test {

TEST_F(RenderTest, MirrorFloorShowsWhatStandsOnItButNotLayerFourOrWhatIsBelow) {
    Camera* cam = MakeCamera({0, 2, -4}, Vector3(0, -0.45f, 1).normalized(), Color::blue());
    auto mirrorMat = std::make_shared<Material>(Shader::Find("FX/MirrorReflection"));
    mirrorMat->SetColor(Color::black());
    mirrorMat->SetFloat("_Reflectivity", 1.0f);
    GameObject* floor = MakeMesh("Floor", MeshGenerator::Plane(40, 40, 1, 1), Vector3::zero(), mirrorMat);
    auto* mirror = floor->AddComponent<MirrorReflection>();
    MakeMesh("Box", MeshGenerator::Box(), {-1.2f, 1, 3}, MakeMaterial("Unlit/Color", Color::red()));
    GameObject* water = MakeMesh("OnLayerFour", MeshGenerator::Box(), {1.2f, 1, 3},
                                 MakeMaterial("Unlit/Color", Color::white()));
    water->layer = 4;
    MakeMesh("Below", MeshGenerator::Box({40, 0.2f, 40}), {0, -0.3f, 0},
             MakeMaterial("Unlit/Color", Color::green()));

    FrameImage img = Draw(2);
    auto px = [&](Vector3 world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        return img.At(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
    };
    EXPECT_TRUE(ColorNear(px({-1.2f, 1, 3}), {255, 0, 0, 255})) << "the box itself";
    EXPECT_TRUE(ColorNear(px({-1.2f, -1, 3}), {255, 0, 0, 255}, 12)) << "the box in the mirror";
    EXPECT_TRUE(ColorNear(px({1.2f, 1, 3}), {255, 255, 255, 255})) << "the layer-4 box itself";
    EXPECT_TRUE(ColorNear(px({1.2f, -1, 3}), {0, 0, 255, 255}, 12)) << "no layer-4 box in the mirror";
    EXPECT_TRUE(ColorNear(px({4, -0.01f, 1}), {0, 0, 255, 255}, 12)) << "open floor mirrors the background";
    ASSERT_TRUE(mirror->m_ReflectionTexture);
    EXPECT_GE(mirror->m_ReflectionTexture->renderCount, 2u) << "once a frame";
    EXPECT_EQ(mirror->m_ReflectionCameras.size(), 1u);
}

// Seen from a low camera, the floor in front mirrors the sky above, not the ground colour under the
// horizon: the mirrored view's tilted far plane must not turn the sky's rays round.
TEST_F(RenderTest, MirrorFloorShowsTheSkyAboveIt) {
    Camera* cam = MakeCamera({0, 1.2f, -4}, Vector3(0, -0.25f, 1).normalized());
    cam->clearFlags = CameraClearFlags::Skybox;
    auto sky = std::make_shared<Material>(Shader::Find("Skybox/Gradient"));
    sky->SetColor("_SkyColor", Color::blue());
    sky->SetColor("_HorizonColor", Color::blue());
    sky->SetColor("_GroundColor", Color::red());
    sky->SetFloat("_SunSize", 0);
    RenderSettings::skybox = sky;
    auto mirrorMat = std::make_shared<Material>(Shader::Find("FX/MirrorReflection"));
    mirrorMat->SetColor(Color::black());
    mirrorMat->SetFloat("_Reflectivity", 1.0f);
    GameObject* floor = MakeMesh("Floor", MeshGenerator::Plane(60, 60, 1, 1), Vector3::zero(), mirrorMat);
    auto* kit = floor->AddComponent<Vorn::Reflection>();
    FrameImage img = Draw();
    ASSERT_TRUE(kit->m_ReflectionTexture);
    for (Vector3 onFloor : {Vector3(0, 0, 0), Vector3(-2, 0, 2), Vector3(3, 0, 8)}) {
        Vector3 s = cam->WorldToScreenPoint(onFloor);
        Color32 c = img.At(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
        EXPECT_GT(c.b, 200) << "sky blue at " << onFloor.x << ", " << onFloor.z;
        EXPECT_LT(c.r, 40) << "not the ground colour at " << onFloor.x << ", " << onFloor.z;
    }
}

// A mirror on the left half of the picture: its camera draws what shows in it and leaves out a box
// whose mirror image would land right of it, off the mirror.
TEST_F(RenderTest, MirrorCameraDrawsOnlyWhatCanShowInTheMirror) {
    Camera* cam = MakeCamera({0, 2, -4}, Vector3(0, -0.45f, 1).normalized(), Color::blue());
    QualitySettings::SetQualityLevel(0);
    auto mirrorMat = std::make_shared<Material>(Shader::Find("FX/MirrorReflection"));
    mirrorMat->SetColor(Color::black());
    mirrorMat->SetFloat("_Reflectivity", 1.0f);
    GameObject* floor = MakeMesh("Floor", MeshGenerator::Plane(3, 8, 1, 1), {-1.5f, 0, 3}, mirrorMat);
    floor->AddComponent<MirrorReflection>();
    MakeMesh("Seen", MeshGenerator::Box(), {-1.5f, 1, 3}, MakeMaterial("Unlit/Color", Color::red()));
    MakeMesh("Off the mirror", MeshGenerator::Box(), {3, 1, 3}, MakeMaterial("Unlit/Color", Color::green()));
    FrameImage img = Draw(2);
    Vector3 s = cam->WorldToScreenPoint({-1.5f, -1, 3});
    EXPECT_TRUE(
        ColorNear(img.At(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y)), {255, 0, 0, 255}, 12))
        << "the box above the mirror shows in it";
    EXPECT_EQ(service_->stats().pass(RenderPass::Reflection).drawCalls, 1)
        << "only that box is drawn mirrored";
    EXPECT_EQ(service_->stats().pass(RenderPass::Main).drawCalls, 3);
}

}  // namespace render_test
