// The level selection screen: a button per numbered level, open up to "TruckLevelNum" and shown
// locked past it; choosing an open level stores it under "TruckLevelID" and loads the level scene.
// The practice bay is always open.
#pragma once

#include <vector>

#include "platform/core/Core.h"
#include "platform/widgets/Widgets.h"

class LevelChoice : public engine::Component {
    ENGINE_COMPONENT(LevelChoice)
  public:
    // buttons[n - 1] opens level n.
    std::vector<engine::Ref<engine::Button>> buttons;
    engine::Ref<engine::GameObject> Loading;  // shown while the level scene loads

    static bool IsOpen(int level);
    void Start() override { Refresh(); }
    // Open buttons take taps and show their number; locked ones show a lock and take none.
    void Refresh();
    // False for a locked level (nothing happens).
    bool Choose(int level);
};
