// Frame-level behaviour of the windowed renderer: camera order and viewports, the 2-D layers over
// the 3-D view, particles and trails, screen effects and the screenshot file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RenderFixture.h"
#include "platform/core/Startup.h"
#include "platform/render/Bloom.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SunShafts.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/UiDraw.h"

namespace render_test {

// Two cameras: a full-screen red one and a blue one in the bottom-right quarter. The later one
// (higher depth) paints over the earlier one.
TEST_F(RenderTest, CamerasDrawInDepthOrderIntoTheirViewports) {
    struct Case {
        float fullDepth, cornerDepth;
        Color32 expectBottomRight;
    } cases[] = {{0, 1, {0, 0, 255, 255}}, {1, 0, {255, 0, 0, 255}}, {-3, -2, {0, 0, 255, 255}}};
    Camera* full = MakeCamera({0, 0, 0}, Vector3::forward(), Color::red());
    Camera* corner = MakeCamera({0, 0, 0}, Vector3::forward(), Color::blue());
    corner->rect = {0.5f, 0.0f, 0.5f, 0.5f};
    for (const Case& c : cases) {
        full->depth = c.fullDepth;
        corner->depth = c.cornerDepth;
        FrameImage img = Draw();
        EXPECT_TRUE(ColorNear(img.At(kWidth * 3 / 4, kHeight * 3 / 4), c.expectBottomRight)) << c.fullDepth;
        EXPECT_TRUE(ColorNear(img.At(kWidth * 3 / 4, kHeight / 4), {255, 0, 0, 255}))
            << "top right stays red";
        EXPECT_TRUE(ColorNear(img.At(kWidth / 4, kHeight * 3 / 4), {255, 0, 0, 255}))
            << "bottom left stays red";
    }
}

TEST_F(RenderTest, DepthOnlyCameraDrawsItsObjectsOverTheEarlierPicture) {
    MakeCamera({0, 0, -4}, Vector3::forward(), Color::red());
    Camera* overlay = MakeCamera({0, 0, -4});
    overlay->clearFlags = CameraClearFlags::Depth;
    overlay->depth = 1;
    overlay->cullingMask = 1u << 5;
    GameObject* box = MakeMesh("Overlay", MeshGenerator::Box(), Vector3::zero(),
                               MakeMaterial("Unlit/Color", Color::green()));
    box->layer = 5;
    FrameImage img = Draw();
    EXPECT_TRUE(ColorNear(img.At(kWidth / 2, kHeight / 2), {0, 255, 0, 255}));
    EXPECT_TRUE(ColorNear(img.At(5, 5), {255, 0, 0, 255}));
}

TEST_F(RenderTest, ScreenQuadsLandAtTheirPixelsInSortOrder) {
    MakeCamera({0, 0, 0});
    auto stripes = std::make_shared<Texture2D>(1, 2);
    stripes->SetPixels({Color32(255, 0, 0, 255), Color32(0, 0, 255, 255)});  // bottom row red, top blue
    stripes->filterMode = FilterMode::Point;
    UiLayerHandle layer([&](UiDrawList& list) {
        list.SetSortOrder(5);
        list.Rect({10, 20, 30, 40}, Color::green());
        list.SetSortOrder(1);
        list.Rect({30, 40, 30, 40}, Color::white());  // added later but under the green one
        list.SetSortOrder(0);
        list.Image({200, 100, 40, 40}, stripes);
        // Half a bar: its left half shows.
        list.Rect({100, 200, 100, 10}, Color::white()).rotation = 0;
        list.Image({100, 220, 50, 10}, nullptr, Color::yellow(), {0, 0, 0.5f, 1});
    });
    FrameImage img = Draw();
    EXPECT_TRUE(ColorNear(img.At(25, 40), {0, 255, 0, 255})) << "inside the first rectangle";
    EXPECT_TRUE(ColorNear(img.At(35, 55), {0, 255, 0, 255})) << "the higher sort order is on top";
    EXPECT_TRUE(ColorNear(img.At(50, 70), {255, 255, 255, 255})) << "the lower one shows where uncovered";
    EXPECT_EQ(Brightness(img.At(9, 40)), 0) << "left of it";
    EXPECT_EQ(Brightness(img.At(25, 19)), 0) << "above it";
    EXPECT_EQ(Brightness(img.At(25, 81)), 0) << "below the white one too";
    // The image's top shows the texture's top row.
    EXPECT_TRUE(ColorNear(img.At(220, 105), {0, 0, 255, 255}));
    EXPECT_TRUE(ColorNear(img.At(220, 135), {255, 0, 0, 255}));
    EXPECT_TRUE(ColorNear(img.At(125, 225), {255, 235, 4, 255}));
}

// A leaderboard: each row a plain panel, a lighter strip on it and a name, then a textured badge
// on every row. The rows go out in one draw (the panels read the font atlas's solid block, so the
// texture does not change between a panel and its name), the badges in a second, and each keeps
// its exact colour.
TEST_F(RenderTest, PanelsAndTheirTextDrawInOneBatchWithTheirOwnColours) {
    MakeCamera({0, 0, 0}, Vector3::forward(), Color(0.4f, 0.4f, 0.4f, 1));
    auto badge = std::make_shared<Texture2D>(1, 1);
    badge->SetPixels({Color32(255, 128, 0, 255)});
    badge->filterMode = FilterMode::Point;
    UiLayerHandle layer([&](UiDrawList& list) {
        for (int row = 0; row < 6; ++row) {
            const float y = 10.0f + row * 36.0f;
            list.Rect({10, y, 300, 30}, Color(0.2f, 0.4f, 0.6f, 1));
            list.Rect({10, y, 20, 30}, Color(1, 1, 1, 0.5f));  // half see-through, over the panel
            list.Text({70, y, 230, 30}, "Racer " + std::to_string(row + 1), 24, Color::white(),
                      TextAnchor::MiddleLeft);
        }
        for (int row = 0; row < 6; ++row) list.Image({40, 15.0f + row * 36.0f, 20, 20}, badge);
    });
    FrameImage img = Draw();
    for (int row = 0; row < 6; ++row) {
        const int y = 10 + row * 36 + 15;
        EXPECT_EQ(img.At(305, y), Color32(51, 102, 153, 255)) << "the panel of row " << row;
        // (1 + 0.2) / 2 of full, (1 + 0.4) / 2, (1 + 0.6) / 2: the white half blended over it.
        Color32 half = img.At(20, y);
        EXPECT_NEAR(half.r, 153, 1);
        EXPECT_NEAR(half.g, 178, 1);
        EXPECT_NEAR(half.b, 204, 1);
        EXPECT_EQ(img.At(50, y), Color32(255, 128, 0, 255)) << "the badge of row " << row;
        EXPECT_GT(CountBright(img, 70, y - 15, 300, y + 15, 700), 40) << "the name of row " << row;
    }
    EXPECT_EQ(img.At(315, 30), Color32(102, 102, 102, 255)) << "the picture beside the board";
    EXPECT_EQ(service_->stats().pass(RenderPass::Screen).drawCalls, 2);
}

TEST_F(RenderTest, RotatedScreenQuadTurnsCounterClockwise) {
    MakeCamera({0, 0, 0});
    // A needle pointing right from its pivot, turned 90 degrees: it then points up.
    UiLayerHandle layer([](UiDrawList& list) {
        auto& needle = list.Rect({160, 118, 60, 4}, Color::white());
        needle.pivot = {160, 120};
        needle.rotation = 90;
    });
    FrameImage img = Draw();
    EXPECT_GT(Brightness(img.At(160, 90)), 700) << "above the pivot";
    EXPECT_EQ(Brightness(img.At(190, 120)), 0) << "no longer to the right";
    EXPECT_EQ(Brightness(img.At(160, 150)), 0) << "not below";
}

TEST_F(RenderTest, ScreenTextIsDrawnInsideItsRectangle) {
    MakeCamera({0, 0, 0});
    UiLayerHandle layer([](UiDrawList& list) {
        list.Text({20, 20, 280, 60}, "Ağış 23M", 40, Color::white(), TextAnchor::MiddleCenter,
                  TextAlignment::Center);
    });
    FrameImage img = Draw();
    int inside = CountBright(img, 20, 20, 300, 80);
    EXPECT_GT(inside, 300);
    EXPECT_EQ(CountBright(img, 0, 90, kWidth, kHeight), 0);
    // Centred: about as much ink left of the middle as right of it.
    int left = CountBright(img, 20, 20, 160, 80), right = CountBright(img, 160, 20, 300, 80);
    EXPECT_GT(left, inside / 4);
    EXPECT_GT(right, inside / 4);
}

TEST_F(RenderTest, ParticlesAndTrailsShowWhereTheyWereLeft) {
    MakeCamera({0, 0, -6});
    GameObject* smoke = scene().CreateGameObject("Smoke");
    smoke->transform()->SetPosition({-1.5f, 0, 0});
    auto* ps = smoke->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->startSpeed = 0;
    ps->startSize = 1.0f;
    ps->startLifetime = 10;
    ps->shapeRadius = 0;
    ps->Emit(3);
    // The emitter moves away; its particles stay in the world.
    smoke->transform()->SetPosition({-1.5f, 10, 0});

    GameObject* wheel = scene().CreateGameObject("Wheel");
    wheel->transform()->SetPosition({1, -1, 0});
    auto* trail = wheel->AddComponent<TrailRenderer>();
    trail->startWidth = trail->endWidth = 0.3f;
    trail->endColor = Color::white();
    trail->time = 100;
    Draw();
    wheel->transform()->SetPosition({1, 1, 0});
    FrameImage img = Draw();

    Camera* cam = Camera::main() ? Camera::main() : Camera::allCameras().front();
    Vector3 puff = cam->WorldToScreenPoint({-1.5f, 0, 0});
    Vector3 mid = cam->WorldToScreenPoint({1, 0, 0});
    EXPECT_GT(Brightness(img.At(int(puff.x), kHeight - 1 - int(puff.y))), 300) << "smoke stays behind";
    EXPECT_GT(Brightness(img.At(int(mid.x), kHeight - 1 - int(mid.y))), 600)
        << "the trail joins both positions";
    EXPECT_EQ(Brightness(img.At(int(mid.x) + 30, kHeight - 1 - int(mid.y))), 0);
}

TEST_F(RenderTest, BloomAndSunShaftsEachBrightenThePictureOnlyWhileEnabled) {
    Camera* cam = MakeCamera({0, 0, -5});
    cam->clearFlags = CameraClearFlags::Skybox;
    auto dark = std::make_shared<Material>(Shader::Find("Skybox/Gradient"));
    for (const char* p : {"_SkyColor", "_HorizonColor", "_GroundColor"})
        dark->SetColor(p, Color{0.05f, 0.05f, 0.1f, 1});
    RenderSettings::skybox = dark;
    MakeMesh("Lamp", MeshGenerator::Sphere(0.5f), Vector3::zero(),
             MakeMaterial("Unlit/Color", Color::white()));
    auto* bloom = cam->gameObject()->AddComponent<Bloom>();
    auto* shafts = cam->gameObject()->AddComponent<SunShafts>();
    bloom->threshold = 0.5f;
    // Brightness just outside the lamp's edge, left and right of it.
    auto ring = [&](bool withBloom, bool withShafts) {
        bloom->SetEnabled(withBloom);
        shafts->SetEnabled(withShafts);
        FrameImage img = Draw();
        EXPECT_GT(Brightness(img.At(kWidth / 2, kHeight / 2)), 700) << "the lamp itself";
        return Brightness(img.At(kWidth / 2 - 30, kHeight / 2)) +
               Brightness(img.At(kWidth / 2 + 30, kHeight / 2));
    };
    int plain = ring(false, false);
    EXPECT_GT(ring(true, false), plain + 30) << "bloom glows around the bright lamp";
    // The sun straight ahead, behind the lamp: its glow in the sky feeds the shafts.
    MakeSun(Vector3::back());
    int sunOnly = ring(false, false);
    EXPECT_GT(ring(false, true), sunOnly + 30) << "shafts stream from the sun around the lamp";
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheWindowSize) {
    MakeCamera({0, 0, 0}, Vector3::forward(), Color::green());
    Draw(3);
    auto path =
        std::filesystem::temp_directory_path() / ("leanline_shot_" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(engine::SaveScreenshot(path.string()));
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    ASSERT_GT(bytes.size(), 33u);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, bytes.begin()));
    auto be32 = [&](size_t at) {
        return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
    };
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(be32(16), kWidth);
    EXPECT_EQ(be32(20), kHeight);
    EXPECT_FALSE(engine::SaveScreenshot("/nonexistent-folder/shot.png"));
}

TEST_F(RenderTest, FrameStatsCountOnlyWhatTheCameraSees) {
    MakeCamera({0, 0, -10});
    auto m = MakeMaterial("Standard", Color::white());
    for (int i = 0; i < 5; ++i) MakeMesh("Box", MeshGenerator::Box(), {i - 2.0f, 0, 0}, m);
    // One far behind the camera is culled.
    MakeMesh("Behind", MeshGenerator::Box(), {0, 0, -30}, m);
    QualitySettings::SetQualityLevel(0);
    Draw();
    EXPECT_EQ(service_->stats().drawCalls, 5);
    EXPECT_EQ(service_->stats().triangles, 5 * 12);
}

// The sun's shadow map is drawn for a camera only when something it sees takes shadows: a minimap
// showing a flat map and markers costs no shadow pass.
TEST_F(RenderTest, AShadowPassOnlyForACameraThatSeesSomethingTakingShadows) {
    MakeCamera({0, 0, -10});
    MakeSun(Vector3(0.3f, -1, 0.4f).normalized())->shadows = LightShadows::Hard;
    auto m = MakeMaterial("Standard", Color::white());
    GameObject* a = MakeMesh("A", MeshGenerator::Box(), {-1, 0, 0}, m);
    GameObject* b = MakeMesh("B", MeshGenerator::Box(), {1, 0, 0}, m);
    for (GameObject* go : {a, b}) go->GetComponent<MeshRenderer>()->receiveShadows = false;
    Draw();
    EXPECT_EQ(service_->stats().drawCalls, 2);
    a->GetComponent<MeshRenderer>()->receiveShadows = true;
    Draw();
    EXPECT_EQ(service_->stats().drawCalls, 2 + 2) << "both boxes cast into the shadow map";
}

// The log behind --stats: one entry per drawn frame after the first, with that frame's counts; a
// frame that draws more shows as the worst, and the times are real, positive figures.
TEST_F(RenderTest, FrameLogKeepsEveryFrameAfterTheFirstWithItsCountsAndTimes) {
    MakeCamera({0, 0, -10});
    auto m = MakeMaterial("Unlit/Color", Color::white());
    QualitySettings::SetQualityLevel(0);
    MakeMesh("Box", MeshGenerator::Box(), {-1, 0, 0}, m);
    Draw(3);
    MakeMesh("Box", MeshGenerator::Box(), {1, 0, 0}, m);
    Draw(1);
    FrameStatsLog::Summary s = service_->frameLog().summary();
    EXPECT_EQ(s.frames, 3);
    EXPECT_DOUBLE_EQ(s.drawCalls.mean, (1 + 1 + 2) / 3.0);
    EXPECT_EQ(s.drawCalls.worst, 2);
    EXPECT_EQ(s.triangles.worst, 24);
    EXPECT_GT(s.ms.mean, 0);
    EXPECT_GE(s.ms.worst, s.ms.mean);
    EXPECT_GT(s.cpuMs.worst, 0);
    EXPECT_GE(s.cpuMs.worst, s.cpuMs.mean);
    const std::string report = service_->frameLog().Report();
    EXPECT_NE(report.find("draw calls per frame       mean 1.3, worst 2"), std::string::npos) << report;
}

}  // namespace render_test
