/*
 * Lets keys and a gamepad run a menu screen by keeping one focused control and drawing a frame
 * around it. Unless a text field is being typed in, Update turns the devices into at most one
 * move, then a submit, then a cancel, and places the frame again so it follows its control.
 * Navigate and Submit first ask Candidates which controls may hold the focus now; a focus that is
 * no longer among them is replaced by the first candidate instead of being acted on. While a
 * drop-down list is open, its rows are the only candidates.
 */
#include "menu/MenuNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/input/Input.h"

ENGINE_REGISTER_COMPONENT(menu::MenuNavigator)

namespace menu {

using engine::Input;
using engine::KeyCode;
using engine::Selectable;
using engine::Vector2;

namespace {

// Deflection an axis must exceed to count as pushed; with both axes at or below it the hold ends
// and the repeat delay is reset.
constexpr float kStickThreshold = 0.5f;
constexpr float kStickFirstRepeat = 0.4f;  // s a held stick waits before it repeats
// Wait between later repeats: a stick held for 0.7 s steps at about 0, 0.4, 0.55 and 0.7 s.
constexpr float kStickRepeat = 0.15f;
constexpr float kFrameThickness = 4;  // pixels
constexpr float kFrameMargin = 5;

// True only in the frame the key or pad button goes down, so holding one does not repeat; only the
// stick does.
bool Pressed(KeyCode key, int padButton) {
    return Input::GetKeyDown(key) || Input::GetKeyDown(engine::JoystickButton(padButton));
}

Vector2 Centre(const Selectable* s) {
    return s->GetComponent<engine::RectTransform>()->screenRect().center();
}

// While a field is being typed in, the arrows, Return and Escape belong to the text and must not
// also move or leave the menu.
bool Typing(engine::Scene& scene) {
    for (auto* f : scene.FindObjectsOfType<engine::InputField>())
        if (f->isFocused()) return true;
    return false;
}

engine::Dropdown* OpenDropdown(engine::Scene& scene) {
    for (auto* d : scene.FindObjectsOfType<engine::Dropdown>())
        if (d->isExpanded()) return d;
    return nullptr;
}

}  // namespace

void MenuNavigator::Start() {
    // The frame draws over every screen's widgets, in pixels, so it can sit on any control.
    engine::GameObject* canvasGo = scene()->CreateGameObject("Focus Frame");
    canvasGo->AddComponent<engine::RectTransform>();
    auto* canvas = canvasGo->AddComponent<engine::Canvas>();
    canvas->scaleMode = engine::Canvas::ScaleMode::ConstantPixelSize;
    canvas->sortingOrder = 90;
    // PlaceFrame finds the bars by child index, so this order has to match its array of
    // rectangles.
    for (const char* side : {"Top", "Bottom", "Left", "Right"}) {
        engine::GameObject* bar = scene()->CreateGameObject(side, canvasGo->transform());
        bar->AddComponent<engine::RectTransform>();
        auto* img = bar->AddComponent<engine::Image>();
        img->color = {1.0f, 0.78f, 0.15f, 1};
        // The bars lie over and around live controls and must not take the pointer from them.
        img->raycastTarget = false;
    }
    frame_ = canvasGo;
    ShowFrame(false);
    if (Selectable* s = firstSelected.get()) focused_ = s;
}

// Rebuilt on each call, because controls can be disabled and lists opened between two key presses.
// The rows of an open list are returned without the scope and interactable tests. The first entry
// matters: it is the fallback focus.
std::vector<Selectable*> MenuNavigator::Candidates() const {
    std::vector<Selectable*> out;
    if (engine::Dropdown* open = OpenDropdown(*scene())) {
        // An open list takes the focus until it closes.
        for (int i = 0; i < static_cast<int>(open->options.size()); ++i)
            if (engine::GameObject* row = open->ItemObject(i))
                if (auto* b = row->GetComponent<engine::Button>()) out.push_back(b);
        return out;
    }
    engine::GameObject* within = scope.get();
    for (Selectable* s : scene()->FindObjectsOfType<Selectable>()) {
        if (!s->IsInteractable() || !s->GetComponent<engine::RectTransform>()) continue;
        if (within && !s->transform()->IsChildOf(within->transform())) continue;
        out.push_back(s);
    }
    return out;
}

Selectable* MenuNavigator::Neighbour(Selectable* from, Move move) const {
    std::vector<Selectable*> all = Candidates();
    if (!from || std::find(all.begin(), all.end(), from) == all.end())
        return all.empty() ? nullptr : all.front();
    // Screen rectangles grow upwards in y, so Up is the positive direction.
    Vector2 dir = move == Move::Up     ? Vector2(0, 1)
                  : move == Move::Down ? Vector2(0, -1)
                  : move == Move::Left ? Vector2(-1, 0)
                                       : Vector2(1, 0);
    Vector2 here = Centre(from);
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* s : all) {
        if (s == from) continue;
        Vector2 d = Centre(s) - here;
        float along = d.x * dir.x + d.y * dir.y;
        // Skips controls behind or level with the current one; a lead of one pixel or less does
        // not count as lying that way.
        if (along <= 1) continue;
        // Distance off the line of travel, from the cross product with the unit direction.
        float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Straight ahead beats nearer but far off to the side.
        float score = along + 2.5f * across;
        // With offsets in pixels, a control 100 ahead and 60 aside scores 250 and loses to one 200
        // straight ahead, which scores 200. On a tie the earlier candidate stays.
        if (score < bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

// Moves the focus without checking it against Candidates and without turning the frame on; a frame
// already shown moves along.
void MenuNavigator::Focus(Selectable* s) {
    focused_ = s;
    PlaceFrame();
}

void MenuNavigator::Navigate(Move move) {
    if (move == Move::None) return;
    Selectable* current = focused_.get();
    std::vector<Selectable*> all = Candidates();
    bool valid = current && std::find(all.begin(), all.end(), current) != all.end();
    // Left and right change a focused slider or closed drop-down instead of leaving it.
    if (valid && (move == Move::Left || move == Move::Right)) {
        float sign = move == Move::Right ? 1.0f : -1.0f;
        if (auto* slider = dynamic_cast<engine::Slider*>(current)) {
            // A whole-number slider steps by 1, others by a tenth of their range: 0.1 on a 0 to 1
            // slider.
            float step = slider->wholeNumbers ? 1.0f : (slider->maxValue() - slider->minValue()) / 10;
            slider->SetValue(slider->value() + sign * step);
            ShowFrame(true);
            return;
        }
        if (auto* drop = dynamic_cast<engine::Dropdown*>(current); drop && !drop->isExpanded()) {
            int n = static_cast<int>(drop->options.size());
            // Adding n - 1 steps back without a negative remainder: from 0 of 3 options, Left
            // gives (0 + 2) % 3 = 2. The test for n keeps an empty list from dividing by zero.
            if (n > 0) drop->SetValue((drop->value() + (sign > 0 ? 1 : n - 1)) % n);
            ShowFrame(true);
            return;
        }
    }
    // With a lost focus the press only lands on the first candidate. With nothing in the wanted
    // direction the focus stays where it is.
    Selectable* next = valid ? Neighbour(current, move) : (all.empty() ? nullptr : all.front());
    if (next) focused_ = next;
    ShowFrame(true);
}

void MenuNavigator::Submit() {
    std::vector<Selectable*> all = Candidates();
    Selectable* s = focused_.get();
    // A press on a lost focus only picks a new one and shows it, so the player sees what the next
    // press will act on.
    if (!s || std::find(all.begin(), all.end(), s) == all.end()) {
        if (!all.empty()) focused_ = all.front();
        ShowFrame(true);
        return;
    }
    ShowFrame(true);
    if (auto* b = dynamic_cast<engine::Button*>(s)) {
        b->Press();
    } else if (auto* t = dynamic_cast<engine::Toggle*>(s)) {
        t->SetIsOn(!t->isOn());
    } else if (auto* d = dynamic_cast<engine::Dropdown*>(s)) {
        d->Show();
        // Starts on the row of the current value. Without such a row the focus stays on the
        // drop-down, which is no candidate while its list is open, so the next key picks the first
        // row.
        if (engine::GameObject* row = d->ItemObject(d->value()))
            focused_ = row->GetComponent<engine::Button>();
        dropdownOwner_ = d;
        return;
    } else if (auto* f = dynamic_cast<engine::InputField*>(s)) {
        f->ActivateInputField();
    }
    // A row of an open list closes it when pressed: the focus goes back to its drop-down.
    if (engine::Dropdown* owner = dropdownOwner_.get(); owner && !owner->isExpanded()) {
        focused_ = owner;
        dropdownOwner_ = nullptr;
    }
}

// An open list is closed before the screen is left: the first Escape hides the list, a second one
// presses the back button.
void MenuNavigator::Cancel() {
    if (engine::Dropdown* open = OpenDropdown(*scene())) {
        open->Hide();
        focused_ = open;
        return;
    }
    if (engine::Button* back = backButton.get(); back && back->IsInteractable()) back->Press();
}

MenuNavigator::Move MenuNavigator::ReadMove() {
    if (Pressed(KeyCode::UpArrow, 11)) return Move::Up;
    if (Pressed(KeyCode::DownArrow, 12)) return Move::Down;
    if (Pressed(KeyCode::LeftArrow, 13)) return Move::Left;
    if (Pressed(KeyCode::RightArrow, 14)) return Move::Right;
    float x = Input::GetGamepadAxis(engine::GamepadAxis::LeftX);
    float y = Input::GetGamepadAxis(engine::GamepadAxis::LeftY);
    Move stick = Move::None;
    if (std::fabs(x) > kStickThreshold || std::fabs(y) > kStickThreshold) {
        // The larger axis decides, and an exact diagonal counts as vertical.
        if (std::fabs(y) >= std::fabs(x))
            stick = y > 0 ? Move::Up : Move::Down;
        else
            stick = x > 0 ? Move::Right : Move::Left;
    }
    // Unscaled time keeps the repeat running when the game's time scale is zero.
    float now = engine::Time::unscaledTime();
    if (stick == Move::None) {
        stickMove_ = Move::None;
        return Move::None;
    }
    // A new direction steps at once and starts the longer first wait again.
    if (stick != stickMove_) {
        stickMove_ = stick;
        stickHeldUntil_ = now + kStickFirstRepeat;
        return stick;
    }
    if (now >= stickHeldUntil_) {
        stickHeldUntil_ = now + kStickRepeat;
        return stick;
    }
    return Move::None;
}

void MenuNavigator::Update() {
    // A finger or the mouse hides the frame; the keys bring it back where the focus was.
    if (Input::touchCount() > 0 || Input::GetMouseButtonDown(0)) ShowFrame(false);
    if (Typing(*scene())) return;
    Move move = ReadMove();
    if (move != Move::None) Navigate(move);
    // Runs after the move, so when both come in one frame the press acts on the new focus.
    if (Pressed(KeyCode::Return, 0)) Submit();
    if (Pressed(KeyCode::Escape, 1)) Cancel();
    PlaceFrame();
}

void MenuNavigator::ShowFrame(bool show) {
    frameShown_ = show;
    PlaceFrame();
}

void MenuNavigator::PlaceFrame() {
    engine::GameObject* frame = frame_.get();
    if (!frame) return;
    Selectable* s = focused_.get();
    // A disabled or destroyed control hides the frame but leaves frameShown_ set, so the frame
    // returns once a usable control has the focus.
    bool visible = frameShown_ && s && s->isActiveAndEnabled();
    frame->SetActive(visible);
    if (!visible) return;
    engine::Rect2D r = s->GetComponent<engine::RectTransform>()->screenRect();
    float x0 = r.x - kFrameMargin, y0 = r.y - kFrameMargin;
    float w = r.width + 2 * kFrameMargin, h = r.height + 2 * kFrameMargin;
    // Top, bottom, left, right. A 200x50 control at (100, 100) gives an outer frame of 210x60 from
    // (95, 95), with the top bar at y = 151.
    const engine::Rect2D bars[] = {{x0, y0 + h - kFrameThickness, w, kFrameThickness},
                                   {x0, y0, w, kFrameThickness},
                                   {x0, y0, kFrameThickness, h},
                                   {x0 + w - kFrameThickness, y0, kFrameThickness, h}};
    for (int i = 0; i < 4; ++i) {
        auto* rt = frame->transform()->GetChild(i)->gameObject()->GetComponent<engine::RectTransform>();
        rt->Place({0, 0}, bars[i].min(), bars[i].size());
    }
}

// Only the references a screen sets are listed; the focus, frame and stick state exist only at run
// time.
void MenuNavigator::Reflect(engine::Reflector& r) {
    engine::Field(r, "backButton", backButton);
    engine::Field(r, "firstSelected", firstSelected);
    engine::Field(r, "scope", scope);
}

}  // namespace menu
