/*
 * Drives a slider, a toggle, a drop-down and a text field through their setters and through
 * simulated pointer and keyboard input, then checks value, visuals and events together. Each test
 * builds its control from plain objects under the fixture's canvas; where events matter, listeners
 * append to a local vector, which shows both what was reported and how often. Steps within a test
 * build on each other, so inserting or reordering one shifts the counts expected later.
 */
#include "WidgetFixture.h"

namespace widgets_test {
namespace {

using ControlsTest = WidgetTest;

// Gives a slider whose bar covers x 100 to 500 and y 90 to 110 in screen pixels at scale 1; the
// dragging test picks its pointer positions from those numbers.
Slider* MakeSlider(GameObject* canvas, testing_support::HeadlessWorld& world) {
    GameObject* go = world.Create("slider", canvas->transform());
    go->AddComponent<RectTransform>()->Place({0, 0}, {100, 100}, {400, 20});
    // Has to follow Place, which sets the pivot itself and would overwrite this one.
    go->GetComponent<RectTransform>()->pivot = {0, 0.5f};
    go->AddComponent<Image>();
    GameObject* fill = world.Create("fill", go->transform());
    fill->AddComponent<RectTransform>();
    fill->AddComponent<Image>()->raycastTarget = false;
    auto* s = go->AddComponent<Slider>();
    s->fillRect = fill->GetComponent<RectTransform>();
    return s;
}

TEST_F(ControlsTest, SliderValuesStayInsideTheRange) {
    Slider* s = MakeSlider(canvas, world);
    std::vector<float> events;
    s->onValueChanged.AddListener([&](float v) { events.push_back(v); });
    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    };
    // 41.6 with whole numbers rounds to 42, 5 in a 10..20 range rises to 10, and NaN, which
    // compares false with everything, must still land on the minimum.
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f},  {0, 1, false, 1.5f, 1.0f},    {0, 1, false, -3.0f, 0.0f},
        {0, 100, true, 41.6f, 42.0f}, {10, 20, false, 5.0f, 10.0f}, {0, 1, false, NAN, 0.0f},
    };
    for (const Case& c : cases) {
        s->SetMinValue(c.min);
        s->SetMaxValue(c.max);
        s->wholeNumbers = c.whole;
        s->SetValue(c.set);
        EXPECT_EQ(s->value(), c.expected) << c.set << " in " << c.min << ".." << c.max;
    }
    // Lowering the top of the range pulls the value down with it, and says so once.
    s->SetMinValue(0);
    s->SetMaxValue(100);
    s->wholeNumbers = false;
    s->SetValue(80);
    events.clear();
    s->SetMaxValue(50);
    EXPECT_EQ(s->value(), 50);
    EXPECT_EQ(events, (std::vector<float>{50}));
    s->SetValue(50);  // no change, no event
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(s->fillRect->anchorMax.x, 1.0f);
    s->SetValueWithoutNotify(25);
    EXPECT_EQ(events.size(), 1u);
    // The fill's right anchor is the value's share of the range: 25 of 50 gives 0.5, so the silent
    // setter still updates the bar.
    EXPECT_EQ(s->fillRect->anchorMax.x, 0.5f);
}

TEST_F(ControlsTest, DraggingAlongASliderSetsItsValue) {
    Slider* s = MakeSlider(canvas, world);
    s->SetMaxValue(10);
    // (200 - 100) / 400 is 0.25 of the bar, and 0.25 of the 0..10 range is 2.5.
    Down(1, {200, 100});  // a quarter of the way along
    EXPECT_NEAR(s->value(), 2.5f, 1e-4f);
    Move(1, {700, 100});  // past the end
    EXPECT_EQ(s->value(), 10);
    Move(1, {300, 140});  // the finger may wander off the bar while dragging
    EXPECT_NEAR(s->value(), 5.0f, 1e-4f);
    Up(1);
    s->interactable = false;
    // A tap that was obeyed here, on the left end, would give 0, so staying at 5 shows the control
    // ignored it.
    Tap(2, {100, 100});
    EXPECT_NEAR(s->value(), 5.0f, 1e-4f);
}

TEST_F(ControlsTest, ToggleReportsEachChangeOnce) {
    GameObject* go = world.Create("toggle", canvas->transform());
    Place(go, {0, 0}, {100, 100}, {40, 40})->pivot = {0.5f, 0.5f};
    go->AddComponent<Image>();
    GameObject* check = world.Create("check", go->transform());
    auto* mark = check->AddComponent<Image>();
    mark->raycastTarget = false;
    auto* t = go->AddComponent<Toggle>();
    t->graphic = mark;
    std::vector<bool> events;
    t->onValueChanged.AddListener([&](bool on) { events.push_back(on); });
    EXPECT_TRUE(t->isOn());
    Tap(1, {100, 100});
    EXPECT_FALSE(t->isOn());
    EXPECT_FALSE(mark->enabled());
    // Already off after the tap, so nothing is reported; the silent setter on the next line moves
    // the mark but adds no event either.
    t->SetIsOn(false);
    t->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(mark->enabled());
    Tap(1, {100, 100});
    t->SetIsOn(true);
    // The first tap, the second tap and SetIsOn(true) are the three real changes, in that order.
    EXPECT_EQ(events, (std::vector<bool>{false, false, true}));
}

TEST_F(ControlsTest, DropdownChoosesFromItsListAndClosesOnAClickOutside) {
    GameObject* go = world.Create("quality", canvas->transform());
    Place(go, {0, 0}, {300, 500}, {200, 40})->pivot = {0.5f, 0.5f};
    go->AddComponent<Image>();
    GameObject* caption = world.Create("caption", go->transform());
    auto* label = caption->AddComponent<Text>();
    caption->GetComponent<RectTransform>()->Stretch();
    label->raycastTarget = false;
    auto* d = go->AddComponent<Dropdown>();
    d->captionText = label;
    d->AddOptions({"Low", "Medium", "High"});
    std::vector<int> events;
    d->onValueChanged.AddListener([&](int v) { events.push_back(v); });
    EXPECT_EQ(label->text, "Low");
    d->SetValue(7);  // past the end: the last option
    d->SetValue(-1);
    d->SetValue(0);
    // 7 clamps to index 2 and -1 to index 0; the last SetValue(0) changes nothing and so reports
    // nothing.
    EXPECT_EQ(events, (std::vector<int>{2, 0}));

    Button* behind = MakeButton("behind", {900, 300});
    int behindClicks = 0;
    behind->onClick.AddListener([&] { ++behindClicks; });

    Tap(1, {300, 500});
    ASSERT_TRUE(d->isExpanded());
    ASSERT_NE(d->ItemObject(1), nullptr);
    // Rows hang below the control, 30 units each: "Medium" is the second.
    Rect2D row = d->ItemObject(1)->GetComponent<RectTransform>()->screenRect();
    // The control is 40 high around y 500, so its lower edge is 480; row 0 takes 450 to 480 and
    // row 1 takes 420 to 450.
    EXPECT_EQ(row, (Rect2D{200, 420, 200, 30}));
    Tap(1, row.center());
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(d->value(), 1);
    EXPECT_EQ(label->text, "Medium");
    EXPECT_EQ(events, (std::vector<int>{2, 0, 1}));
    // isExpanded turns false at once, but the list object is looked up only after a frame has run.
    world.Frame();
    EXPECT_EQ(FindGameObject("Dropdown List"), nullptr);

    // Open, then a click elsewhere closes it; the click does not fall through to what is behind.
    Tap(1, {300, 500});
    ASSERT_TRUE(d->isExpanded());
    Tap(1, {900, 300});
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(behindClicks, 0);
    EXPECT_EQ(d->value(), 1);
    Tap(1, {900, 300});
    EXPECT_EQ(behindClicks, 1);

    // Hiding the panel of an open drop-down takes its list away too.
    Tap(1, {300, 500});
    go->SetActive(false);
    EXPECT_FALSE(d->isExpanded());
}

TEST_F(ControlsTest, InputFieldKeepsToItsLengthInLetters) {
    GameObject* go = world.Create("plate", canvas->transform());
    Place(go, {0, 0}, {640, 300}, {300, 40})->pivot = {0.5f, 0.5f};
    go->AddComponent<Image>();
    GameObject* textGo = world.Create("text", go->transform());
    auto* shown = textGo->AddComponent<Text>();
    shown->raycastTarget = false;
    GameObject* hintGo = world.Create("placeholder", go->transform());
    auto* hint = hintGo->AddComponent<Text>();
    hint->text = "Plate...";
    hint->raycastTarget = false;
    auto* f = go->AddComponent<InputField>();
    f->textComponent = shown;
    f->placeholder = hint;
    f->characterLimit = 5;
    std::vector<std::string> changes, ends;
    f->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
    f->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });

    struct Case {
        const char* set;
        const char* kept;
    };
    // The limit counts letters, not UTF-8 bytes: "Şükrü" is 5 letters in 8 bytes and must survive
    // whole, while the sixth letter of "ığüşöç" goes.
    const Case cases[] = {{"34 AB", "34 AB"}, {"Şükrü Bey", "Şükrü"}, {"ığüşöç", "ığüşö"}, {"", ""}};
    for (const Case& c : cases) {
        f->SetText(c.set);
        EXPECT_EQ(f->text(), c.kept) << c.set;
        EXPECT_EQ(shown->text, c.kept) << c.set;
        EXPECT_EQ(hint->enabled(), std::string(c.kept).empty()) << c.set;
    }
    EXPECT_EQ(changes.size(), 4u);

    // Typing: a tap focuses it (a finger asks for the on-screen keyboard), letters beyond the
    // limit are dropped, backspace takes a whole letter, return ends the edit.
    Tap(1, {640, 300});
    ASSERT_TRUE(f->isFocused());
    EXPECT_TRUE(f->keyboardRequested());
    EXPECT_TRUE(Input::onScreenKeyboardRequested());
    InputFeed::AddText("06ğ");
    world.Frame();
    // Backspace removes the two-byte ğ and leaves "06"; A, B and C fill the field up to 5 letters
    // and D is dropped.
    InputFeed::AddText("\bABCD");
    world.Frame();
    EXPECT_EQ(f->text(), "06ABC");
    EXPECT_EQ(shown->text, "06ABC|");  // the caret while typing
    InputFeed::AddText("\n");
    world.Frame();
    EXPECT_FALSE(f->isFocused());
    EXPECT_FALSE(Input::onScreenKeyboardRequested());
    EXPECT_EQ(ends, (std::vector<std::string>{"06ABC"}));
    EXPECT_EQ(shown->text, "06ABC");
    InputFeed::AddText("Z");
    world.Frame();
    EXPECT_EQ(f->text(), "06ABC");

    // The mouse focuses without asking for a keyboard; pressing elsewhere ends the edit.
    InputFeed::MoveMouse({640, 300});
    InputFeed::SetMouseButton(0, true);
    world.Frame();
    InputFeed::SetMouseButton(0, false);
    world.Frame();
    ASSERT_TRUE(f->isFocused());
    EXPECT_FALSE(f->keyboardRequested());
    Tap(2, {100, 650});
    EXPECT_FALSE(f->isFocused());
    // An edit that changed no text still reports its end: nothing was typed since the mouse
    // focused the field.
    EXPECT_EQ(ends.size(), 2u);
}

}  // namespace
}  // namespace widgets_test
