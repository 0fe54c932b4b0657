// The racing panel drawn by the real renderer at both phone sizes: the position and lap texts must
// show where the layout puts them. Under Xvfb, or SDL's offscreen driver; skipped without GL.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screenshot.h"
#include "platform/widgets/Widgets.h"
#include "support/WindowedRenderTest.h"
#include "ui/RaceHudLayout.h"
#include "ui/RaceUI.h"

namespace {

using namespace engine;

using Size = testing_support::WindowSize;
class RaceHudRenderTest : public testing_support::WindowedRenderTest {};

template <class F>
int Count(const FrameImage& img, float s, float x0, float y0, float x1, float y1, F&& test) {
    return testing_support::CountPixels(img, s, x0, y0, x1, y1, std::forward<F>(test));
}

TEST_P(RaceHudRenderTest, PositionAndLapShowAtTheTopLeft) {
    Scene& scene = engine_->scene();
    auto* cam = scene.CreateGameObject("Camera")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.2f, 0.45f, 0.2f, 1};  // a grass-green stand-in for the track
    GameObject* root = scene.CreateGameObject("RaceHud");
    auto* ui = root->AddComponent<RaceUI>();
    ui->fadeOnStart = false;
    RaceHudLayout::Build(*root, *ui, 10);
    ui->racePanel->SetActive(true);
    ui->racingUI.rank.text = "Pos 3/8";
    ui->racingUI.lap.text = "Lap 2/3";
    engine_->RunFrames(2);
    ui->racingUI.rank.text = "Pos 3/8";
    ui->racingUI.lap.text = "Lap 2/3";
    ui->ApplyToWidgets();
    engine_->RunFrames(1);

    FrameImage img = service_->ReadFrame();
    ASSERT_FALSE(img.empty());
    if (const char* dir = std::getenv("LEANLINE_RENDER_SHOTS"))
        WritePng(std::string(dir) + "/racehud_" + std::to_string(img.width) + "x" +
                     std::to_string(img.height) + ".png",
                 img);
    const float s = GetParam().w / 1280.0f;
    auto white = [](Color32 p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    auto yellow = [](Color32 p) { return p.r > 190 && p.g > 140 && p.b < 110; };
    // The position text: white glyphs in its box at the top left, none of the lap's yellow there.
    int posWhite = Count(img, s, 26, 14, 306, 84, white);
    EXPECT_GT(posWhite, 300 * s * s);
    EXPECT_EQ(Count(img, s, 26, 14, 306, 84, yellow), 0);
    // The lap text below it in yellow.
    EXPECT_GT(Count(img, s, 28, 86, 306, 132, yellow), 150 * s * s);
    // The middle of the screen is the track: no HUD drawn over it.
    EXPECT_EQ(Count(img, s, 420, 200, 860, 280, white), 0);
}

TEST_P(RaceHudRenderTest, PausePanelDimsTheRaceAndShowsItsThreeButtons) {
    Scene& scene = engine_->scene();
    auto* cam = scene.CreateGameObject("Camera")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.2f, 0.45f, 0.2f, 1};
    GameObject* root = scene.CreateGameObject("RaceHud");
    auto* ui = root->AddComponent<RaceUI>();
    ui->fadeOnStart = false;
    RaceHudLayout::Build(*root, *ui, 10);
    ui->pausePanel->SetActive(true);
    engine_->RunFrames(2);
    FrameImage img = service_->ReadFrame();
    ASSERT_FALSE(img.empty());
    if (const char* dir = std::getenv("LEANLINE_RENDER_SHOTS"))
        WritePng(std::string(dir) + "/racehud_pause_" + std::to_string(img.width) + ".png", img);
    const float s = GetParam().w / 1280.0f;
    // Dimmed: the clear colour's green is well below its undimmed 115.
    Color32 corner = img.At(static_cast<int>(40 * s), static_cast<int>(680 * s));
    EXPECT_LT(corner.g, 60);
    // Each button (340x80 at the centre, 80, -20 and -120 from the middle) carries a white caption.
    auto white = [](Color32 p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    for (float dy : {80.0f, -20.0f, -120.0f}) {
        float top = 360 - dy - 40, bottom = 360 - dy + 40;
        EXPECT_GT(Count(img, s, 470, top, 810, bottom, white), 100 * s * s) << dy;
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, RaceHudRenderTest, ::testing::Values(Size{1280, 720}, Size{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
