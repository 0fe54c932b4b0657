// Where the player picks the level vehicle's on-screen controls: the steering wheel, the arrow
// buttons or tilting, stored under "ControlType" (0, 1, 3).
#pragma once

#include <array>

#include "platform/core/Core.h"
#include "platform/widgets/Widgets.h"

class ControlChoice : public engine::Component {
    ENGINE_COMPONENT(ControlChoice)
  public:
    static constexpr std::array<int, 3> kTypes{0, 1, 3};
    std::array<engine::Ref<engine::Button>, 3> buttons;  // wheel, arrows, tilt

    void Start() override { Refresh(); }
    void Choose(int controlType);
    // The chosen one wears the accent colour.
    void Refresh();
};
