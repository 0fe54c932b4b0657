// The race-complete panel's analysis page drawn by the real renderer at both phone sizes: the
// button turns the page, the lap chart, the speed traces and the sector times show where the
// layout puts them, in the player's and the winner's colours. Under Xvfb, or SDL's offscreen
// driver; skipped without GL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screenshot.h"
#include "platform/widgets/Widgets.h"
#include "support/WindowedRenderTest.h"
#include "telemetry/RaceTelemetry.h"
#include "telemetry/SampleRaceLog.h"
#include "telemetry/SvgReport.h"
#include "ui/RaceAnalysisPage.h"
#include "ui/RaceHudLayout.h"
#include "ui/RaceUI.h"

namespace {

using namespace engine;

using Size = testing_support::WindowSize;
class RaceAnalysisRenderTest : public testing_support::WindowedRenderTest {};

template <class F>
int Count(const FrameImage& img, float s, float x0, float y0, float x1, float y1, F&& test) {
    return testing_support::CountPixels(img, s, x0, y0, x1, y1, std::forward<F>(test));
}

TEST_P(RaceAnalysisRenderTest, TheButtonTurnsToTheChartsOfTheRaceAndBack) {
    Scene& scene = engine_->scene();
    auto* cam = scene.CreateGameObject("Camera")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.2f, 0.45f, 0.2f, 1};
    auto* recorder = scene.CreateGameObject("Recorder")->AddComponent<RaceTelemetry>();
    recorder->ShowLog(testing_support::SampleRaceLog(
        {"You", "Mateo Silva", "Kai Brandt", "Dario Conti", "Emil Strand", "Yusuf Demir"}, 3));
    GameObject* root = scene.CreateGameObject("RaceHud");
    auto* ui = root->AddComponent<RaceUI>();
    ui->fadeOnStart = false;
    RaceHudLayout::Build(*root, *ui, 10);
    ui->raceCompletePanel->SetActive(true);
    ui->driftResultsPanel->SetActive(false);  // as a circuit race sets it up
    auto* page = ui->raceCompletePanel->GetComponent<RaceAnalysisPage>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->toggleCaption);
    EXPECT_EQ(page->toggleCaption->GetComponent<Text>()->text, "Analysis");
    EXPECT_FALSE(page->analysisPanel->activeSelf());

    // A tap on the button, as a finger gives it.
    const float s = GetParam().w / 1280.0f;
    auto tap = [&](float x, float y) {
        const Vector2 at{x * s, (720 - y) * s};  // the feed counts pixels from the bottom-left
        InputFeed::SetTouchSupported(true);
        InputFeed::TouchDown(0, at);
        engine_->RunFrames(1);
        InputFeed::TouchUp(0, at);
        engine_->RunFrames(1);
    };
    tap(1280 - 16 - 105, 14 + 28);
    ASSERT_TRUE(page->showingAnalysis);
    EXPECT_FALSE(ui->raceResultsPanel->activeSelf());
    EXPECT_EQ(page->toggleCaption->GetComponent<Text>()->text, "Results");
    engine_->RunFrames(1);

    FrameImage img = service_->ReadFrame();
    ASSERT_FALSE(img.empty());
    if (const char* dir = std::getenv("LEANLINE_RENDER_SHOTS"))
        WritePng(std::string(dir) + "/race_analysis_" + std::to_string(img.width) + "x" +
                     std::to_string(img.height) + ".png",
                 img);
    auto player = [](Color32 p) { return p.g > 200 && p.r < 110 && p.b < 140; };
    // The winner (the last racer named) keeps its lap-chart colour in the speed traces.
    const telemetry::ChartColour w = telemetry::RacerColour(5, false);
    auto winner = [&](Color32 p) {
        return std::abs(p.r - w.r * 255) < 40 && std::abs(p.g - w.g * 255) < 40 &&
               std::abs(p.b - w.b * 255) < 40;
    };
    auto white = [](Color32 p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    // The lap chart (left), the speed traces (top right), the sector times (below them).
    EXPECT_GT(Count(img, s, 30, 96, 650, 510, player), 1500 * s * s);
    EXPECT_GT(Count(img, s, 670, 96, 1250, 346, player), 500 * s * s);
    EXPECT_GT(Count(img, s, 670, 96, 1250, 346, winner), 500 * s * s);
    EXPECT_GT(Count(img, s, 670, 358, 1250, 510, player), 100 * s * s);
    EXPECT_GT(Count(img, s, 670, 358, 1250, 510, white), 100 * s * s);

    tap(1280 - 16 - 105, 14 + 28);
    EXPECT_FALSE(page->showingAnalysis);
    EXPECT_FALSE(page->analysisPanel->activeSelf());
    EXPECT_TRUE(ui->raceResultsPanel->activeSelf());
    EXPECT_FALSE(ui->driftResultsPanel->activeSelf());  // a page turn never shows the other kind's results
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, RaceAnalysisRenderTest,
                         ::testing::Values(Size{1280, 720}, Size{1920, 1080}), [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
