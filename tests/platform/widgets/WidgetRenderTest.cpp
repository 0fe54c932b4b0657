// The widget tree drawn by the real renderer: under Xvfb, or SDL's offscreen driver without a
// display; skipped where no GL context can be made.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderService.h"
#include "platform/widgets/Widgets.h"
#include "support/WindowedRenderTest.h"

namespace {

using namespace engine;

using testing_support::CountPixels;
using testing_support::WindowedRenderTest;
using testing_support::WindowSize;

class WidgetRenderTest : public WindowedRenderTest {};

// A small HUD panel: a dark rounded box, a white "Lap 1/3" label and a green bar half full.
TEST_P(WidgetRenderTest, APanelsTextAndHalfFilledBarAppearWhereTheLayoutPutsThem) {
    Scene& scene = engine_->scene();
    GameObject* cam = scene.CreateGameObject("Camera");
    auto* c = cam->AddComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = {0.3f, 0.3f, 0.6f, 1};

    GameObject* canvasGo = scene.CreateGameObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    GameObject* panel = scene.CreateGameObject("panel", canvasGo->transform());
    auto* back = panel->AddComponent<Image>();
    back->sprite = Sprite::RoundedRect();
    back->type = Image::Type::Sliced;
    back->color = {0.05f, 0.05f, 0.05f, 0.9f};
    panel->GetComponent<RectTransform>()->Place({0, 1}, {40, -40}, {520, 220});
    panel->GetComponent<RectTransform>()->pivot = {0, 1};

    GameObject* label = scene.CreateGameObject("lap", panel->transform());
    auto* text = label->AddComponent<Text>();
    text->text = "Lap 1/3";
    text->fontSize = 64;
    text->color = Color::white();
    text->alignment = TextAnchor::MiddleLeft;
    label->GetComponent<RectTransform>()->Place({0, 1}, {30, -20}, {460, 90});
    label->GetComponent<RectTransform>()->pivot = {0, 1};

    GameObject* track = scene.CreateGameObject("bar back", panel->transform());
    track->AddComponent<Image>()->color = {0.25f, 0.25f, 0.25f, 1};
    track->GetComponent<RectTransform>()->Place({0, 0}, {30, 30}, {460, 50});
    track->GetComponent<RectTransform>()->pivot = {0, 0};
    GameObject* bar = scene.CreateGameObject("bar", track->transform());
    auto* fill = bar->AddComponent<Image>();
    fill->color = {0.1f, 0.9f, 0.2f, 1};
    fill->type = Image::Type::Filled;
    fill->SetFillAmount(0.5f);
    bar->GetComponent<RectTransform>()->Stretch();

    engine_->RunFrames(2);
    FrameImage img = service_->ReadFrame();
    ASSERT_FALSE(img.empty());
    if (const char* dir = std::getenv("LEANLINE_RENDER_SHOTS"))
        WritePng(std::string(dir) + "/widgets_" + std::to_string(img.width) + "x" +
                     std::to_string(img.height) + ".png",
                 img);
    const float s = GetParam().w / 1280.0f;  // both sizes are 16:9
    auto at = [&](float x, float yFromTop) {
        return img.At(static_cast<int>(x * s), static_cast<int>(yFromTop * s));
    };
    // The bar: from x = 70 to 530 on the layout, 180..230 from the top; green to its middle.
    Color32 filled = at(70 + 115, 205), empty = at(70 + 345, 205);
    EXPECT_GT(filled.g, 180);
    EXPECT_LT(filled.r, 80);
    EXPECT_LT(empty.g, 100);
    EXPECT_NEAR(empty.r, 64, 12);
    // Nothing of the bar past its right end: the panel's dark fill.
    Color32 panelPx = at(545, 205);
    EXPECT_LT(panelPx.r + panelPx.g + panelPx.b, 90);
    // Outside the panel: the camera's clear colour.
    Color32 sky = at(900, 500);
    EXPECT_GT(sky.b, 130);
    // The label: white glyph pixels in its box, none below it in the panel's empty middle.
    auto white = [](Color32 p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    const int bright = CountPixels(img, s, 70, 60, 400, 150, white);
    const int strayBright = CountPixels(img, s, 70, 155, 400, 176, white);
    EXPECT_GT(bright, static_cast<int>(400 * s * s));
    EXPECT_EQ(strayBright, 0);
}

INSTANTIATE_TEST_SUITE_P(TwoWindowSizes, WidgetRenderTest,
                         ::testing::Values(WindowSize{640, 360}, WindowSize{960, 540}), [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
