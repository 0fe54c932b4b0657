/*
 * Checks that anchors, pivot, position and size turn into the right screen rectangles, both at the
 * 1280x720 reference size and when the canvas is scaled. Rectangles are read straight after a
 * property or the screen size changes, with no frame in between, so screenRect has to reflect the
 * current state. The last test follows a rotation from parent to child and on into hit testing and
 * the draw list.
 */
#include <cmath>

#include "WidgetFixture.h"

namespace widgets_test {
namespace {

using LayoutTest = WidgetTest;

// Where the two anchors meet on an axis, size is the plain size; where they are apart, it is added
// to the stretch between them, so -100 means 100 narrower.
struct LayoutCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect2D at720, at1080;  // screen pixels, origin bottom-left
};

TEST_F(LayoutTest, AnchorsPivotAndSizeScaleFromTheReferenceResolution) {
    // Worked for the top bar: 1280 - 100 = 1180 wide around x 640, so it starts at 640 - 590 = 50,
    // and its lower edge is 720 - 80 = 640. The 1080 numbers are these times 1.5.
    const LayoutCase cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {540, 310, 200, 100},
         {810, 465, 300, 150}},
        {"top-left corner",
         {0, 1},
         {0, 1},
         {0, 1},
         {20, -30},
         {100, 40},
         {20, 650, 100, 40},
         {30, 975, 150, 60}},
        {"bottom-right corner",
         {1, 0},
         {1, 0},
         {1, 0},
         {-10, 10},
         {50, 50},
         {1220, 10, 50, 50},
         {1830, 15, 75, 75}},
        {"bar across the top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {-100, 80},
         {50, 640, 1180, 80},
         {75, 960, 1770, 120}},
        {"left column",
         {0, 0},
         {0, 1},
         {0, 0.5f},
         {40, 0},
         {120, -20},
         {40, 10, 120, 700},
         {60, 15, 180, 1050}},
    };
    for (const LayoutCase& c : cases) {
        GameObject* go = world.Create(c.what, canvas->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.position;
        rt->sizeDelta = c.size;
        // Set on each pass, since the previous one left the screen at 1080.
        Screen::SetSize(1280, 720);
        EXPECT_EQ(rt->screenRect(), c.at720) << c.what;
        Screen::SetSize(1920, 1080);
        Rect2D r = rt->screenRect();
        EXPECT_NEAR(r.x, c.at1080.x, 1e-3f) << c.what;
        EXPECT_NEAR(r.y, c.at1080.y, 1e-3f) << c.what;
        EXPECT_NEAR(r.width, c.at1080.width, 1e-3f) << c.what;
        EXPECT_NEAR(r.height, c.at1080.height, 1e-3f) << c.what;
    }
}

TEST_F(LayoutTest, InsetsChildrenAndOtherAspectRatios) {
    GameObject* frame = world.Create("frame", canvas->transform());
    auto* rt = frame->AddComponent<RectTransform>();
    // Insets run left, bottom, right, top: 1280 - 10 - 30 = 1240 and 720 - 20 - 40 = 660.
    // offsetMax is negative because it is measured from the parent's top-right corner.
    rt->StretchWithInsets(10, 20, 30, 40);
    EXPECT_EQ(rt->screenRect(), (Rect2D{10, 20, 1240, 660}));
    EXPECT_EQ(rt->offsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(rt->offsetMax(), (Vector2{-30, -40}));

    // A child pinned to its parent's top-right corner follows the parent's stretch.
    GameObject* badge = world.Create("badge", frame->transform());
    auto* b = badge->AddComponent<RectTransform>();
    // The frame's top-right corner is (1250, 680). Place takes the anchor as the pivot too, so the
    // badge lies inside that corner: 1250 - 16 = 1234 and 680 - 16 = 664.
    b->Place({1, 1}, {0, 0}, {16, 16});
    EXPECT_EQ(b->screenRect(), (Rect2D{1234, 664, 16, 16}));

    // 4:3 blends the width and height ratios: sqrt(1024/1280 * 768/720).
    Screen::SetSize(1024, 768);
    float s = std::sqrt(0.8f * (768.0f / 720.0f));
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), s, 1e-5f);
    GameObject* box = world.Create("box", canvas->transform());
    auto* bx = box->AddComponent<RectTransform>();
    bx->sizeDelta = {200, 100};
    Rect2D r = bx->screenRect();
    EXPECT_NEAR(r.x, 512 - 100 * s, 1e-3f);
    EXPECT_NEAR(r.width, 200 * s, 1e-3f);
    // Following the width only.
    canvas->GetComponent<Canvas>()->matchWidthOrHeight = 0;
    EXPECT_NEAR(bx->screenRect().width, 160, 1e-3f);
}

TEST_F(LayoutTest, ARotatedNeedleTurnsAboutItsPivotAndHitsWhereItPoints) {
    GameObject* dial = world.Create("dial", canvas->transform());
    Place(dial, {0.5f, 0.5f}, {0, 0}, {200, 200});
    GameObject* needle = world.Create("needle", dial->transform());
    auto* rt = Place(needle, {0.5f, 0.5f}, {0, 0}, {10, 100});
    // Pivoting on the middle of its foot, the needle covers x 635 to 645 and y 360 to 460.
    rt->pivot = {0.5f, 0};
    needle->AddComponent<Image>();
    // Straight up from the dial's centre until it turns.
    EXPECT_TRUE(rt->ContainsScreenPoint({640, 440}));
    needle->transform()->SetLocalEulerAngles({0, 0, 90});  // counter-clockwise: points left
    auto corners = rt->screenCorners();
    // Relative to the pivot this corner is (-5, 100); the quarter turn makes it (-100, -5), hence
    // 640 - 100 and 360 - 5.
    EXPECT_NEAR(corners[1].x, 540, 1e-3f);  // the needle's top-left corner
    EXPECT_NEAR(corners[1].y, 355, 1e-3f);
    EXPECT_NEAR(rt->screenRotation(), 90, 1e-3f);
    EXPECT_TRUE(rt->ContainsScreenPoint({560, 360}));
    EXPECT_FALSE(rt->ContainsScreenPoint({640, 440}));
    // A turned parent turns its children with it.
    dial->transform()->SetLocalEulerAngles({0, 0, -90});
    // The dial's -90 and the needle's 90 cancel. DeltaAngle compares round the circle, so 0 and
    // 360 count as the same.
    EXPECT_NEAR(Mathf::DeltaAngle(rt->screenRotation(), 0), 0, 1e-3f);
    EXPECT_TRUE(rt->ContainsScreenPoint({640, 440}));
    // The draw command carries the turn and the pivot for the renderer.
    needle->transform()->SetLocalEulerAngles({0, 0, 30});
    UiDrawList list(1280, 720);
    UiDraw::Build(list);
    bool found = false;
    for (const UiDrawCommand& c : list.commands())
        if (c.kind == UiDrawCommand::Kind::Image && std::fabs(c.rect.width - 10) < 1e-3f &&
            std::fabs(c.rect.height - 100) < 1e-3f) {
            found = true;
            // The dial's -90 plus the needle's 30.
            EXPECT_NEAR(Mathf::DeltaAngle(c.rotation, -60), 0, 1e-3f);
            EXPECT_NEAR(c.pivot.x, 640, 1e-3f);
            EXPECT_NEAR(c.pivot.y, 360, 1e-3f);  // y down: the dial's centre
        }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace widgets_test
