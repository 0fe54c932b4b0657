// The race level's start count on one label: "3", "2", "1" and "GO!" while the start countdown
// shows its objects in turn (the barrier watches this label for "GO!"). Empty before the count and
// once "GO!" has been read.
#pragma once

#include "platform/core/Core.h"
#include "platform/widgets/Widgets.h"

class CountdownText : public engine::Component {
    ENGINE_COMPONENT(CountdownText)
  public:
    engine::Ref<engine::Text> label;
    engine::Ref<engine::GameObject> bir, iki, uc, go;  // the countdown's objects, shown in this order
    float goShownFor = 0;                              // s since "GO!" first showed
    float goLasts = 1.5f;                              // s "GO!" stays on the screen
    void Update() override;
};
