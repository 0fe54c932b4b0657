/*
 * Builds the interface's draw list and checks the commands in it: position, size, colour, texture
 * part and glyphs. Each test sets up labels or images under the canvas, has UiDraw::Build fill a
 * new UiDrawList for a given screen size and reads the result back. Layout positions count up from
 * the bottom-left while draw commands count down from the top-left, so expected y values are
 * turned over. A list has to be built again to show a later change to a widget.
 */
#include <cmath>

#include "WidgetFixture.h"

namespace widgets_test {
namespace {

using DrawTest = WidgetTest;

// Gives the first text command that matches exactly, or nullptr. The pointer refers to an element
// of the list, so it holds only while that list is alive and unchanged.
const UiDrawCommand* FindText(const UiDrawList& list, const std::string& text) {
    for (const UiDrawCommand& c : list.commands())
        if (c.kind == UiDrawCommand::Kind::Text && c.text == text) return &c;
    return nullptr;
}

TEST_F(DrawTest, LabelsAndBarsLandWhereTheLayoutPutsThem) {
    GameObject* hud = Panel("hud");
    GameObject* rank = world.Create("rank", hud->transform());
    auto* label = rank->AddComponent<Text>();
    Place(rank, {0, 1}, {20, -20}, {200, 40})->pivot = {0, 1};
    label->text = "Pos " + std::to_string(2) + "/" + std::to_string(4);
    label->fontSize = 28;
    label->color = {1, 1, 1, 0.5f};
    GameObject* bar = world.Create("nitro", hud->transform());
    auto* fill = bar->AddComponent<Image>();
    Place(bar, {1, 0}, {-20, 20}, {300, 20})->pivot = {1, 0};
    fill->type = Image::Type::Filled;
    fill->SetFillAmount(0.5f);

    struct Screen_ {
        int w, h;
        float scale;
    };
    for (Screen_ s : {Screen_{1280, 720, 1.0f}, Screen_{1920, 1080, 1.5f}}) {
        Screen::SetSize(s.w, s.h);
        UiDrawList list(s.w, s.h);
        UiDraw::Build(list);
        const UiDrawCommand* t = FindText(list, "Pos 2/4");
        ASSERT_NE(t, nullptr);
        // UiDraw measures from the top-left, y down.
        EXPECT_NEAR(t->rect.x, 20 * s.scale, 1e-3f);
        EXPECT_NEAR(t->rect.y, 20 * s.scale, 1e-3f);
        EXPECT_NEAR(t->rect.width, 200 * s.scale, 1e-3f);
        EXPECT_NEAR(t->fontSize, 28 * s.scale, 1e-3f);
        EXPECT_EQ(t->color.a, 0.5f);
        const UiDrawCommand* img = nullptr;
        // Keeps the last image in the list, which works because the bar is the only Image the test
        // adds; a second one would have to be told apart.
        for (const UiDrawCommand& c : list.commands())
            if (c.kind == UiDrawCommand::Kind::Image) img = &c;
        ASSERT_NE(img, nullptr);
        // The full bar starts 20 + 300 = 320 units in from the right. At 1280 wide that is x 960
        // with 150 showing; at 1920 it is 1920 - 480 = 1440 with 225 showing.
        EXPECT_NEAR(img->rect.x, s.w - 320 * s.scale, 1e-3f);  // the left half of the bar
        EXPECT_NEAR(img->rect.width, 150 * s.scale, 1e-3f);
        EXPECT_NEAR(img->rect.y, s.h - 40 * s.scale, 1e-3f);
        EXPECT_EQ(img->uv, (UiRect{0, 0, 0.5f, 1}));
    }
    // Hidden panels and empty fills draw nothing.
    fill->SetFillAmount(0);
    rank->SetActive(false);
    UiDrawList list(1920, 1080);
    UiDraw::Build(list);
    EXPECT_TRUE(list.commands().empty());
}

TEST_F(DrawTest, FilledImagesShowTheRightPart) {
    GameObject* go = world.Create("gauge", canvas->transform());
    auto* img = go->AddComponent<Image>();
    Place(go, {0, 0}, {100, 100}, {64, 64});
    img->type = Image::Type::Filled;
    struct Case {
        Image::FillMethod method;
        int origin;
        UiRect uv;
    };
    // A quarter fill from origin 0 keeps the first 0.25 of the axis; from origin 1 it starts at 1
    // - 0.25 = 0.75. The other axis stays whole.
    const Case bars[] = {
        {Image::FillMethod::Horizontal, 0, {0, 0, 0.25f, 1}},
        {Image::FillMethod::Horizontal, 1, {0.75f, 0, 0.25f, 1}},
        {Image::FillMethod::Vertical, 0, {0, 0, 1, 0.25f}},
        {Image::FillMethod::Vertical, 1, {0, 0.75f, 1, 0.25f}},
    };
    img->SetFillAmount(0.25f);
    for (const Case& c : bars) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        UiDrawList list(1280, 720);
        UiDraw::Build(list);
        ASSERT_EQ(list.commands().size(), 1u);
        EXPECT_EQ(list.commands()[0].uv, c.uv) << c.origin;
    }
    img->SetFillAmount(1.7f);
    EXPECT_EQ(img->fillAmount(), 1.0f);

    // A dial a quarter full from the bottom, clockwise: the bottom-left quarter shows.
    img->sprite = Sprite::Circle(64);
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillOrigin = 0;
    img->SetFillAmount(0.25f);
    auto tex = img->RadialTexture();
    // tex is captured by reference, so assigning a new texture below changes what alpha reads. The
    // samples at 16 and 48 are the middles of the four quarters of a 64 by 64 picture.
    auto alpha = [&](int x, int y) { return tex->GetPixel(x, y).a; };  // rows from the bottom
    EXPECT_GT(alpha(16, 16), 200);
    EXPECT_EQ(alpha(48, 16), 0);
    EXPECT_EQ(alpha(16, 48), 0);
    EXPECT_EQ(alpha(48, 48), 0);
    img->fillClockwise = false;  // the other way round: bottom-right
    tex = img->RadialTexture();
    EXPECT_EQ(alpha(16, 16), 0);
    EXPECT_GT(alpha(48, 16), 200);
    img->SetFillAmount(0.75f);
    tex = img->RadialTexture();
    // Three quarters counter-clockwise from the bottom cover bottom-right, top-right and top-left,
    // which leaves only bottom-left empty.
    EXPECT_EQ(alpha(16, 16), 0);
    EXPECT_GT(alpha(16, 48), 200);
    EXPECT_EQ(alpha(0, 0), 0);  // outside the circle stays clear
}

TEST_F(DrawTest, TextWithTurkishLettersIsLaidOutInsideItsRectangle) {
    if (!Font::Default()) GTEST_SKIP() << "DejaVu Sans is not installed";
    GameObject* go = world.Create("name", canvas->transform());
    auto* t = go->AddComponent<Text>();
    Place(go, {0, 0}, {640, 360}, {400, 60})->pivot = {0.5f, 0.5f};
    t->text = "Işık Şöför Ğ";
    t->fontSize = 30;
    for (TextAnchor a : {TextAnchor::MiddleLeft, TextAnchor::MiddleCenter, TextAnchor::MiddleRight}) {
        t->alignment = a;
        UiDrawList list(1280, 720);
        UiDraw::Build(list);
        ASSERT_EQ(list.commands().size(), 1u);
        auto glyphs = UiDraw::LayoutText(list.commands()[0]);
        ASSERT_FALSE(glyphs.empty());
        // Inverted extremes, so the first corner replaces all four.
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const UiGlyph& g : glyphs) {
            EXPECT_NE(g.codepoint, U'?');  // every letter has its glyph
            for (const Vector2& p : g.corners) {
                x0 = std::min(x0, p.x);
                x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y);
                y1 = std::max(y1, p.y);
            }
        }
        // Inside the label's box (440..840 across, 330..390 down), placed as aligned.
        EXPECT_GE(x0, 439.0f);
        EXPECT_LE(x1, 841.0f);
        EXPECT_GE(y0, 329.0f);
        EXPECT_LE(y1, 391.0f);
        if (a == TextAnchor::MiddleLeft) {
            EXPECT_LT(x0, 445.0f);
        } else if (a == TextAnchor::MiddleRight) {
            EXPECT_GT(x1, 835.0f);
        } else {
            EXPECT_NEAR((x0 + x1) / 2, 640.0f, 4.0f);
        }
    }
    EXPECT_GT(t->preferredWidth(), 100.0f);
}

}  // namespace
}  // namespace widgets_test
