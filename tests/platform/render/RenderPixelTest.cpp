// What the renderer draws, read back from the frame: lighting, handedness, fog, blending, render
// textures, world text, culling masks, shadows and the sky.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/TerrainMesh.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture2D.h"

namespace render_test {

TEST_F(RenderTest, LitBoxIsBrightOnTheSunSideAndBackgroundShowsAtTheCorner) {
    MakeCamera({0, 0, -4}, Vector3::forward(), Color::blue());
    // Turned 45 degrees so that the camera sees a left face and a right face.
    GameObject* box =
        MakeMesh("Box", MeshGenerator::Box(), Vector3::zero(), MakeMaterial("Standard", Color::red()));
    box->transform()->SetEulerAngles({0, 45, 0});
    // Light travelling towards -x: the faces turned towards +x are lit.
    MakeSun(Vector3(-1, 0, 0.2f).normalized());
    RenderSettings::ambientLight = {0.1f, 0.1f, 0.1f, 1};
    // Low lights per vertex, the others per pixel: the sun side must win either way.
    for (int level : {0, 1, 2}) {
        QualitySettings::SetQualityLevel(level);
        FrameImage img = Draw();
        ASSERT_EQ(img.width, kWidth);
        ASSERT_EQ(img.height, kHeight);
        Color32 left = img.At(kWidth / 2 - 20, kHeight / 2), right = img.At(kWidth / 2 + 20, kHeight / 2);
        EXPECT_GT(right.r, 150) << "sun side, quality " << level;
        EXPECT_LT(left.r, 60) << "shadow side gets ambient only, quality " << level;
        EXPECT_EQ(right.g, 0);
        EXPECT_EQ(right.b, 0);
        EXPECT_TRUE(ColorNear(img.At(2, 2), {0, 0, 255, 255}));
    }
}

// The top-down minimap kind of camera: orthographic, its size half the picture's height.
TEST_F(RenderTest, OrthographicCameraShowsWorldSizesUndistorted) {
    Camera* cam = MakeCamera({0, 30, 0}, Vector3::down());
    cam->orthographic = true;
    cam->orthographicSize = 10;
    MakeMesh("Near", MeshGenerator::Box({5, 1, 5}), {-6, 20, 0}, MakeMaterial("Unlit/Color", Color::white()));
    MakeMesh("Far", MeshGenerator::Box({5, 1, 5}), {6, 0, 0}, MakeMaterial("Unlit/Color", Color::white()));
    FrameImage img = Draw();
    // 5 m of 20 m of picture height, whatever the distance from the camera.
    int nearWidth = CountBright(img, 0, kHeight / 2, kWidth / 2, kHeight / 2 + 1);
    int farWidth = CountBright(img, kWidth / 2, kHeight / 2, kWidth, kHeight / 2 + 1);
    const int quarterHeight = kHeight / 4;
    EXPECT_NEAR(nearWidth, quarterHeight, 2);
    EXPECT_NEAR(farWidth, quarterHeight, 2);
    EXPECT_NEAR(CountBright(img, kWidth / 4, 0, kWidth / 4 + 1, kHeight), quarterHeight, 2);
}

// A sphere straight ahead must come out round in a picture that is wider than it is tall.
TEST_F(RenderTest, SphereAheadIsRound) {
    MakeCamera({0, 0, -6});
    MakeMesh("Ball", MeshGenerator::Sphere(1.0f, 48, 32), Vector3::zero(),
             MakeMaterial("Unlit/Color", Color::white()));
    FrameImage img = Draw();
    int across = CountBright(img, 0, kHeight / 2, kWidth, kHeight / 2 + 1);
    int down = CountBright(img, kWidth / 2, 0, kWidth / 2 + 1, kHeight);
    EXPECT_GT(across, 40);
    EXPECT_NEAR(across, down, 2);
}

TEST_F(RenderTest, CullingMaskHidesLayersTheCameraDoesNotDraw) {
    Camera* cam = MakeCamera({0, 0, -4});
    GameObject* box = MakeMesh("Pointer", MeshGenerator::Box(), Vector3::zero(),
                               MakeMaterial("Unlit/Color", Color::green()));
    box->layer = 8;
    cam->cullingMask = ~(1u << 8);
    EXPECT_EQ(Brightness(Draw().At(kWidth / 2, kHeight / 2)), 0);
    cam->cullingMask = 1u << 8;
    EXPECT_TRUE(ColorNear(Draw().At(kWidth / 2, kHeight / 2), {0, 255, 0, 255}));
}

TEST_F(RenderTest, FogTurnsFarSurfacesToTheFogColourAndLeavesNearOnesAlone) {
    MakeCamera({0, 0, 0});
    auto white = MakeMaterial("Unlit/Color", Color::white());
    // A near box on the left, a far wall behind everything.
    MakeMesh("Near", MeshGenerator::Box(), {-1.5f, 0, 5}, white);
    GameObject* wall = MakeMesh("Far", MeshGenerator::Plane(2000, 2000, 1, 1), {0, 0, 400}, white);
    wall->transform()->SetEulerAngles({-90, 0, 0});  // the plane's face turned towards the camera
    RenderSettings::fog = true;
    RenderSettings::fogColor = {0.2f, 0.4f, 0.6f, 1};
    struct Case {
        FogMode mode;
        float density, start, end;
    } cases[] = {{FogMode::Linear, 0, 20, 100},
                 {FogMode::Exponential, 0.05f, 0, 0},
                 {FogMode::ExponentialSquared, 0.02f, 0, 0}};
    for (const Case& c : cases) {
        RenderSettings::fogMode = c.mode;
        RenderSettings::fogDensity = c.density;
        RenderSettings::fogStartDistance = c.start;
        RenderSettings::fogEndDistance = c.end;
        FrameImage img = Draw();
        EXPECT_TRUE(ColorNear(img.At(kWidth * 3 / 4, kHeight / 2), {51, 102, 153, 255}))
            << static_cast<int>(c.mode);
        // Linear fog starts at 20 m; the exponential ones thin the near box only a little.
        Color32 nearPx = img.At(kWidth / 2 - 75, kHeight / 2);
        EXPECT_GT(nearPx.r, c.mode == FogMode::Linear ? 250 : 150) << static_cast<int>(c.mode);
    }
}

TEST_F(RenderTest, TransparentMaterialsBlendOverWhatIsBehind) {
    MakeCamera({0, 0, -4});
    MakeMesh("Back", MeshGenerator::Box({4, 4, 0.1f}), {0, 0, 1}, MakeMaterial("Unlit/Color", Color::blue()));
    auto glass = MakeMaterial("Unlit/Transparent", Color{1, 0, 0, 0.3f});
    GameObject* front = MakeMesh("Glass", MeshGenerator::Box({1, 1, 0.1f}), {0, 0, 0}, glass);
    FrameImage img = Draw();
    EXPECT_TRUE(ColorNear(img.At(kWidth / 2, kHeight / 2), {77, 0, 179, 255}));

    // The lit transparent shader the ghosts fall back to also lets the back show through.
    MakeSun(Vector3::forward());
    auto ghost = MakeMaterial("Transparent/Diffuse", Color{1, 0, 0, 0.3f});
    front->GetComponent<MeshRenderer>()->SetSharedMaterial(ghost);
    Color32 c = Draw().At(kWidth / 2, kHeight / 2);
    EXPECT_GT(c.r, 40);
    EXPECT_GT(c.b, 150);
}

TEST_F(RenderTest, RenderTextureShowsWhatItsCameraSaw) {
    auto rt = std::make_shared<RenderTexture>(128, 128, 16);
    Camera* eye = MakeCamera({0, 50, -4}, Vector3::forward(), Color::yellow());
    eye->targetTexture = rt;
    eye->depth = -5;
    MakeMesh("Seen", MeshGenerator::Box(), {0, 50, 0}, MakeMaterial("Unlit/Color", Color::green()));

    MakeCamera({0, 0, -3});
    auto screen = std::make_shared<Material>(Shader::Find("Unlit/Texture"));
    screen->SetMainTexture(rt);
    GameObject* quad = MakeMesh("Screen", MeshGenerator::Plane(2, 2, 1, 1), Vector3::zero(), screen);
    quad->transform()->SetEulerAngles({-90, 0, 0});
    FrameImage img = Draw();
    EXPECT_TRUE(ColorNear(img.At(kWidth / 2, kHeight / 2), {0, 255, 0, 255})) << "the box in the middle";
    EXPECT_TRUE(ColorNear(img.At(kWidth / 2 - 50, kHeight / 2 - 50), {255, 235, 4, 255}))
        << "its camera's yellow";
    EXPECT_EQ(rt->renderCount, 1u);
}

TEST_F(RenderTest, DisabledCameraDrawsOnlyWhenAsked) {
    auto rt = std::make_shared<RenderTexture>(64, 64, 16);
    Camera* eye = MakeCamera({0, 0, -4}, Vector3::forward(), Color::red());
    eye->targetTexture = rt;
    eye->SetEnabled(false);
    MakeCamera({0, 0, -3});
    Draw(2);
    EXPECT_EQ(rt->renderCount, 0u);
    eye->Render();
    EXPECT_EQ(rt->renderCount, 1u);
    EXPECT_EQ(eye->renderRequests(), 1);
}

TEST_F(RenderTest, WorldTextIsDrawnReadableNotMirrored) {
    MakeCamera({0, 0, -5});
    GameObject* go = scene().CreateGameObject("Tag");
    auto* text = go->AddComponent<TextMesh>();
    text->text = "L";
    text->characterSize = 2.0f;
    text->anchor = TextAnchor::MiddleCenter;
    FrameImage img = Draw();
    // Find the glyph's box, then check the stroke is on the left and the foot runs to the right.
    int x0 = kWidth, x1 = -1, y0 = kHeight, y1 = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (Brightness(img.At(x, y)) > 380) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    ASSERT_GT(x1 - x0, 10) << "no text drawn";
    ASSERT_GT(y1 - y0, 20);
    int w = x1 - x0, h = y1 - y0;
    EXPECT_GT(CountBright(img, x0, y0, x0 + w / 4, y1 + 1, 380), h / 2) << "the upright stroke";
    EXPECT_EQ(CountBright(img, x1 - w / 4, y0, x1 + 1, y0 + h / 2, 380), 0) << "nothing top-right in an L";
    EXPECT_GT(CountBright(img, x1 - w / 4, y1 - h / 8, x1 + 1, y1 + 1, 380), 0) << "the foot reaches right";
}

TEST_F(RenderTest, SunShadowDarkensTheGroundUnderABoxAtMediumQuality) {
    Camera* cam = MakeCamera({0, 6, -6}, Vector3(0, -1, 1).normalized());
    cam->farClipPlane = 200;
    auto grey = MakeMaterial("Standard", Color::white());
    MakeMesh("Ground", MeshGenerator::Plane(20, 20, 1, 1), Vector3::zero(), grey);
    MakeMesh("Block", MeshGenerator::Box(), {0, 1.5f, 0}, grey);
    MakeShadowingSun();
    // Straight down the block's shadow falls at the origin; a point 3 m to the side stays lit.
    Vector3 under = cam->WorldToScreenPoint({0, 0, 0}), aside = cam->WorldToScreenPoint({3, 0, 0});
    auto at = [&](const FrameImage& img, Vector3 p) { return img.At(int(p.x), kHeight - 1 - int(p.y)); };
    // The block hides the ground right under it from this camera; look just in front of it.
    Vector3 front = cam->WorldToScreenPoint({0, 0, -0.4f});
    (void)under;
    FrameImage shadowed = Draw();
    EXPECT_LT(Brightness(at(shadowed, front)), Brightness(at(shadowed, aside)) / 2);
    QualitySettings::SetQualityLevel(0);
    FrameImage flat = Draw();
    EXPECT_TRUE(ColorNear(at(flat, front), at(flat, aside), 6)) << "no shadows at Low";
}

// A caster on a layer the camera leaves out (a minimap's marker above the road) throws no shadow
// into that camera's picture.
TEST_F(RenderTest, HiddenLayersCastNoShadow) {
    Camera* cam = MakeCamera({0, 6, -6}, Vector3(0, -1, 1).normalized());
    cam->farClipPlane = 200;
    auto grey = MakeMaterial("Standard", Color::white());
    MakeMesh("Ground", MeshGenerator::Plane(20, 20, 1, 1), Vector3::zero(), grey);
    GameObject* marker = MakeMesh("Marker", MeshGenerator::Box(), {0, 1.5f, 0}, grey);
    MakeShadowingSun();
    auto at = [&](const FrameImage& img, Vector3 p) { return PixelAt(img, cam, p); };
    marker->layer = 5;
    cam->cullingMask = ~(1u << 5);
    FrameImage img = Draw();
    EXPECT_TRUE(ColorNear(at(img, {0, 0, -0.4f}), at(img, {3, 0, 0}), 6)) << "no shadow from a hidden layer";
    cam->cullingMask = ~0u;
    img = Draw();
    EXPECT_LT(Brightness(at(img, {0, 0, -0.4f})), Brightness(at(img, {3, 0, 0})) / 2);
}

TEST_F(RenderTest, SkyClearDrawsTheSkyMaterialsGradient) {
    Camera* cam = MakeCamera({0, 0, 0});
    cam->clearFlags = CameraClearFlags::Skybox;
    auto sky = std::make_shared<Material>(Shader::Find("Skybox/Gradient"));
    sky->SetColor("_SkyColor", Color::blue());
    sky->SetColor("_HorizonColor", Color::green());
    sky->SetColor("_GroundColor", Color::red());
    RenderSettings::skybox = sky;
    FrameImage img = Draw();
    Color32 top = img.At(kWidth / 2, 0), horizon = img.At(kWidth / 2, kHeight / 2 - 1),
            bottom = img.At(kWidth / 2, kHeight - 1);
    EXPECT_GT(top.b, top.g);
    EXPECT_GT(horizon.g, 200);
    EXPECT_GT(bottom.r, 200);
    EXPECT_LT(bottom.g, 60);
}

TEST_F(RenderTest, ReflectiveSurfaceShowsItsReflectionTexture) {
    MakeCamera({0, 0, -3});
    auto mirror = std::make_shared<Material>(Shader::Find("FX/MirrorReflection"));
    ASSERT_TRUE(mirror->HasProperty("_ReflectionTex"));
    mirror->SetColor(Color::red());
    mirror->SetFloat("_Reflectivity", 1.0f);
    mirror->SetTexture("_ReflectionTex", Texture2D::Solid(Color32(0, 0, 255, 255), 4));
    MakeMesh("Mirror", MeshGenerator::Box({2, 2, 0.1f}), Vector3::zero(), mirror);
    EXPECT_TRUE(ColorNear(Draw().At(kWidth / 2, kHeight / 2), {0, 0, 255, 255}));
}

TEST_F(RenderTest, TerrainMixesLayerTexturesByItsAlphaMap) {
    MakeCamera({10, 10, 10}, Vector3::down());
    MakeSun(Vector3::down());
    RenderSettings::ambientLight = Color::black();
    // A flat 20 m terrain; its left (west) cells all layer 0 (red), its right cells all layer 1 (green).
    auto mesh = TerrainMesh::Build(5, std::vector<float>(25, 0.0f), {20, 5, 20});
    auto control = TerrainMesh::ControlTexture(2, 1, 2, {1, 0, 0, 1});
    control->filterMode = FilterMode::Point;
    auto splat = TerrainMesh::SplatMaterial(
        control, {Texture2D::Solid(Color32(255, 0, 0, 255)), Texture2D::Solid(Color32(0, 255, 0, 255))}, 4);
    MakeMesh("Terrain", mesh, Vector3::zero(), splat);
    FrameImage img = Draw();
    // Looking straight down with +z up the picture: world -x is on the left.
    EXPECT_TRUE(ColorNear(img.At(kWidth / 2 - 40, kHeight / 2), {255, 0, 0, 255}, 8));
    EXPECT_TRUE(ColorNear(img.At(kWidth / 2 + 40, kHeight / 2), {0, 255, 0, 255}, 8));
}

}  // namespace render_test
