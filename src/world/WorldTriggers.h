// The free-ride world's triggers, placed by the scene's set-up: the toll gates on the ring highway,
// the fuel station and its menu, the trailer waiting at the harbour with its destination across the
// map, rocks to push into the building site's bay, a checkpoint tour of the town with the car's
// direction indicator, a car that turns up at the harbour car park, and the number plate with the
// garage name (typed on the plate panel).
#pragma once

#include "garage/T_Money.h"
#include "menu/MenuWidgets.h"
#include "platform/carphysics/FreeRideCarController.h"
#include "platform/core/Core.h"
#include "world/FreeRideMap.h"

namespace world {

// A line of text over the world's HUD for news from the triggers ("CARGO DELIVERED"), shown for a
// few seconds.
class WorldNotice : public engine::Component {
    ENGINE_COMPONENT(WorldNotice)
  public:
    engine::Ref<engine::Text> label;
    float seconds = 3;  // s on screen
    void Show(const std::string& text);
};

struct WorldTriggerSetup {
    engine::Scene& scene;
    const FreeRideMap& map;
    FreeRideCarController& car;
    T_Money* wallet = nullptr;
    menu::MenuWidgets& widgets;
    engine::GameObject* canvas = nullptr;
};

void PlaceWorldTriggers(const WorldTriggerSetup& setup);

}  // namespace world
