// The level's read-outs: speed, bumps, and the keys: Return presses the shown panel's first button
// (start, continue, retry), Escape pauses and resumes, H shows the hints, T asks for more time on
// the failed panel.
#pragma once

#include <vector>

#include "platform/core/Core.h"
#include "platform/leveltemplate/ParkingManager.h"
#include "platform/widgets/Widgets.h"

class LevelHud : public engine::Component {
    ENGINE_COMPONENT(LevelHud)
  public:
    engine::Ref<ParkingManager> manager;
    engine::Ref<engine::Text> speedLabel;  // "12 km/h"
    engine::Ref<engine::Text> bumpsLabel;  // "BUMPS 2"
    engine::Ref<engine::Text> gearLabel;   // "D" or "R"
    // What Return presses: the first of these that can be pressed.
    std::vector<engine::Ref<engine::Button>> returnButtons;
    engine::Ref<engine::Button> pauseButton, resumeButton, helpButton, moreTimeButton;

    void Update() override;

  private:
    static bool Press(const engine::Ref<engine::Button>& b);
};
