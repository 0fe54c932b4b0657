// Keyboard and gamepad for a menu screen: arrows, the d-pad or the left stick move the focus to the
// nearest control in that direction, Return or A presses it, Escape or B goes back. Left and right
// also step a focused slider or drop-down. The focused control wears an amber frame, shown once
// the keys or the pad are used and hidden again when a finger or the mouse takes over. Fingers and
// the mouse keep working through the widgets as they always do.
#pragma once

#include "platform/core/Core.h"
#include "platform/widgets/Widgets.h"

namespace menu {

class MenuNavigator : public engine::Component {
    ENGINE_COMPONENT(MenuNavigator)
  public:
    engine::Ref<engine::Button> backButton;         // what Escape or B presses; none: nothing happens
    engine::Ref<engine::Selectable> firstSelected;  // where the focus starts
    engine::Ref<engine::GameObject> scope;  // set: only controls below it take the focus (an open panel)

    enum class Move { None, Up, Down, Left, Right };

    void Start() override;
    void Update() override;
    void Reflect(engine::Reflector& r) override;

    engine::Selectable* focused() const { return focused_.get(); }
    void Focus(engine::Selectable* s);
    // One step of the keys: moves, presses or goes back (Update reads the devices and calls these).
    void Navigate(Move move);
    void Submit();
    void Cancel();
    // The control nearest to `from` in the direction, among the screen's interactable controls.
    engine::Selectable* Neighbour(engine::Selectable* from, Move move) const;

  private:
    std::vector<engine::Selectable*> Candidates() const;
    void ShowFrame(bool show);
    void PlaceFrame();
    Move ReadMove();

    engine::Ref<engine::Selectable> focused_;
    engine::Ref<engine::Dropdown> dropdownOwner_;  // the drop-down whose open list has the focus
    engine::Ref<engine::GameObject> frame_;
    bool frameShown_ = false;
    float stickHeldUntil_ = 0;  // unscaled time before a held stick steps again
    Move stickMove_ = Move::None;
};

}  // namespace menu
