// Headless runs open no window and draw nothing, yet every render component keeps and updates its
// data, and the 2-D layers can be built and read as the player would see them.
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/core/Startup.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/UiDraw.h"
#include "platform/render/Utf8.h"
#include "platform/render/Window.h"
#include "support/HeadlessWorld.h"

namespace {

using namespace engine;

TEST(RenderHeadless, NoWindowNoDrawingButComponentsKeepTheirData) {
    testing_support::HeadlessWorld world;
    StartupConfig config;  // headless
    RunStartupHooks(world.engine(), config);
    EXPECT_EQ(world.engine().GetService<RenderService>(), nullptr);

    GameObject* camGo = world.Create("Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 42;
    GameObject* smoke = world.Create("Smoke");
    auto* ps = smoke->AddComponent<ParticleSystem>();
    ps->emission.enabled = false;
    ps->startLifetime = 1;
    GameObject* wheel = world.Create("Wheel");
    auto* trail = wheel->AddComponent<TrailRenderer>();
    auto* text = world.Create("Plate")->AddComponent<TextMesh>();
    text->text = "34 ABC 34";

    ps->Emit(4);
    for (int i = 0; i < 10; ++i) {
        wheel->transform()->SetPosition({0, 0, static_cast<float>(i)});
        world.Frame();
    }
    EXPECT_EQ(Window::current(), nullptr);
    EXPECT_EQ(ps->particleCount(), 4) << "emitted particles live on without a renderer";
    EXPECT_EQ(trail->positionCount(), 10);
    EXPECT_GT(text->mesh().vertexCount(), 0);
    cam->Render();
    EXPECT_EQ(cam->renderRequests(), 1);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 42);
    world.Frames(60);
    EXPECT_EQ(ps->particleCount(), 0) << "and die at the end of their lifetime";

    LogCapture log;
    EXPECT_FALSE(SaveScreenshot("/tmp/never-written.png"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(RenderHeadless, EachNewSceneStartsWithTheDefaultLookAndKeepsWhatItsBuilderSets) {
    testing_support::HeadlessWorld world;
    SceneManager::AddSource([](const std::string& name, Scene&) {
        if (name != "FoggyTestValley") return false;
        RenderSettings::fog = true;
        RenderSettings::fogColor = Color::red();
        return true;
    });
    RenderSettings::fog = true;
    RenderSettings::skybox = std::make_shared<Material>(Shader::Find("Skybox/Gradient"));
    world.engine().NewScene("Plain");
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::skybox, nullptr);
    ASSERT_TRUE(world.engine().LoadSceneNow("FoggyTestValley"));
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogColor, Color::red());
    world.engine().NewScene("Plain");
    EXPECT_FALSE(RenderSettings::fog);
}

TEST(UiDrawList, LayersBuildInOrderAndSortByOrderThenAdding) {
    std::vector<std::string> calls;
    UiLayerHandle back([&](UiDrawList& l) {
        calls.push_back("back");
        l.SetSortOrder(10);
        l.Rect({0, 0, 1, 1}, Color::red()).text = "back-top";
        l.SetSortOrder(0);
        l.Rect({0, 0, 1, 1}, Color::red()).text = "back-bottom";
    });
    UiLayerHandle front([&](UiDrawList& l) {
        calls.push_back("front");
        // Each layer starts at order 0 whatever the previous one left.
        EXPECT_EQ(l.sortOrder(), 0);
        l.Rect({0, 0, 1, 1}, Color::red()).text = "front-bottom";
    });
    UiDrawList list(1280, 720);
    UiDraw::Build(list);
    ASSERT_EQ(calls, (std::vector<std::string>{"back", "front"}));
    std::vector<std::string> order;
    for (const UiDrawCommand* c : list.Sorted()) order.push_back(c->text);
    EXPECT_EQ(order, (std::vector<std::string>{"back-bottom", "front-bottom", "back-top"}));
}

TEST(UiDrawList, ALayerRemovedDuringABuildIsNotCalled) {
    int victimCalls = 0;
    std::unique_ptr<UiLayerHandle> victim;
    // The earlier layer destroys the later one (a click that closes a window) while the list is
    // being built; the later one's callback would touch a destroyed widget.
    UiLayerHandle killer([&](UiDrawList&) { victim.reset(); });
    victim = std::make_unique<UiLayerHandle>([&](UiDrawList&) { ++victimCalls; });
    UiDrawList list(100, 100);
    UiDraw::Build(list);
    EXPECT_EQ(victimCalls, 0);
    EXPECT_FALSE(victim);
}

TEST(UiDrawList, HandlesRemoveTheirLayerAndCopiesStartEmpty) {
    int base = UiDraw::layerCount();
    {
        UiLayerHandle h([](UiDrawList&) {});
        EXPECT_EQ(UiDraw::layerCount(), base + 1);
        UiLayerHandle copy(h);
        EXPECT_FALSE(copy.active());
        UiLayerHandle moved(std::move(h));
        EXPECT_TRUE(moved.active());
        EXPECT_FALSE(
            h.active());  // NOLINT(bugprone-use-after-move): the moved-from handle is what is checked
        EXPECT_EQ(UiDraw::layerCount(), base + 1);
    }
    EXPECT_EQ(UiDraw::layerCount(), base);
}

TEST(UiDrawText, AnchorsPlaceTheBlockInsideItsRectangle) {
    if (!Font::Default()) GTEST_SKIP() << "DejaVu Sans is not installed";
    Vector2 size = UiDraw::MeasureText("Pos 2/4", 30);
    ASSERT_GT(size.x, 0);
    struct Case {
        TextAnchor anchor;
        float expectLeft, expectTop;  // of the text block
    } cases[] = {{TextAnchor::UpperLeft, 100, 50},
                 {TextAnchor::MiddleCenter, 100 + (400 - size.x) / 2, 50 + (100 - size.y) / 2},
                 {TextAnchor::LowerRight, 500 - size.x, 150 - size.y}};
    for (const Case& c : cases) {
        UiDrawList list(1280, 720);
        auto& cmd = list.Text({100, 50, 400, 100}, "Pos 2/4", 30, Color::white(), c.anchor);
        auto glyphs = UiDraw::LayoutText(cmd);
        ASSERT_EQ(glyphs.size(), 6u) << "seven characters, one of them a space";
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const UiGlyph& g : glyphs)
            for (const Vector2& p : g.corners) {
                left = std::min(left, p.x), top = std::min(top, p.y);
                right = std::max(right, p.x), bottom = std::max(bottom, p.y);
            }
        // Glyph ink sits inside the block, within a few pixels of its edges.
        EXPECT_NEAR(left, c.expectLeft, 4) << static_cast<int>(c.anchor);
        EXPECT_GE(top, c.expectTop - 0.5f);
        EXPECT_LE(bottom, c.expectTop + size.y + 0.5f);
        EXPECT_NEAR(right, c.expectLeft + size.x, 4);
    }
    EXPECT_EQ(UiDraw::MeasureText("", 30).x, 0);
    EXPECT_NEAR(UiDraw::MeasureText("a\nb", 30).y, 2 * size.y, 1e-3f);
}

TEST(UiDrawImage, RotationTurnsCornersCounterClockwiseAboutThePivot) {
    UiDrawCommand c;
    c.rect = {10, 10, 20, 0};
    c.pivot = {10, 10};
    c.rotation = 90;
    auto k = UiDraw::Corners(c);
    // The top-right corner (30, 10) swings up the screen to (10, -10).
    EXPECT_NEAR(k[1].x, 10, 1e-4f);
    EXPECT_NEAR(k[1].y, -10, 1e-4f);
    EXPECT_NEAR(k[0].x, 10, 1e-4f);
}

TEST(Font, TurkishLettersHaveGlyphsAndUnknownOnesShowAQuestionMark) {
    auto font = Font::Default();
    if (!font) GTEST_SKIP() << "DejaVu Sans is not installed";
    for (char32_t cp : {U'ı', U'İ', U'ş', U'Ş', U'ğ', U'Ğ', U'ü', U'ö', U'ç'})
        EXPECT_TRUE(font->HasGlyph(cp)) << int(cp);
    TextLayout known = font->Layout("?", 20), unknown = font->Layout("\xE4\xB8\xAD", 20);  // a CJK letter
    ASSERT_EQ(unknown.quads.size(), 1u);
    EXPECT_EQ(unknown.quads[0].uvMin, known.quads[0].uvMin);
}

// Plain screen rectangles are drawn from a solid block of the atlas: it must read full coverage
// all around the texel handed out and lie outside every glyph (or the glyph would show a box).
TEST(Font, TheSolidTexelReadsFullCoverageAwayFromEveryGlyph) {
    auto font = Font::Default();
    if (!font) GTEST_SKIP() << "DejaVu Sans is not installed";
    ASSERT_TRUE(font->hasSolidTexel());
    const Vector2 uv = font->solidTexel();
    const int w = font->atlasWidth(), h = font->atlasHeight();
    const int cx = static_cast<int>(uv.x * w), cy = static_cast<int>(uv.y * h);
    for (int y = cy - 2; y < cy + 2; ++y)
        for (int x = cx - 2; x < cx + 2; ++x) EXPECT_EQ(font->atlas()[static_cast<size_t>(y) * w + x], 255);
    std::string every;
    for (char c = 33; c < 127; ++c) every += c;
    every += "ıİşŞğĞüöçé";
    for (const GlyphQuad& q : font->Layout(every, 20).quads) {
        const bool inside = uv.x >= q.uvMin.x && uv.x <= q.uvMax.x && uv.y >= q.uvMin.y && uv.y <= q.uvMax.y;
        EXPECT_FALSE(inside) << "glyph " << int(q.codepoint);
    }
}

TEST(Utf8, MalformedInputBecomesReplacementsWithoutReadingPastTheEnd) {
    struct Case {
        std::string bytes;
        std::u32string expect;
    } cases[] = {
        {"a\xC4\xB1", U"aı"},                               // two-byte letter
        {"\x80", U"\uFFFD"},                                // stray continuation byte
        {"\xC4", U"\uFFFD"},                                // cut short at the end
        {"\xE2\x82", U"\uFFFD"},                            // three-byte sequence cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong slash
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // a surrogate half
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
    };
    for (const Case& c : cases) {
        auto got = Utf8::Decode(c.bytes);
        std::u32string s(got.begin(), got.end());
        // Each malformed byte may become its own replacement, or a run one: only no valid
        // character may be invented and valid ones must come through.
        if (c.expect.find(U'\uFFFD') == std::u32string::npos) {
            EXPECT_EQ(s, c.expect);
        } else {
            EXPECT_FALSE(s.empty());
            for (char32_t ch : s) EXPECT_EQ(ch, U'\uFFFD') << c.bytes.size();
        }
    }
}

}  // namespace
