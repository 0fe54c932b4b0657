// Picks the vehicle physics' second driving-behaviour preset (steering and traction help, ABS, ESP,
// TCS) when its scene starts.
#pragma once

#include "platform/core/Core.h"

class kontrols : public engine::Component {
    ENGINE_COMPONENT(kontrols)
  public:
    static constexpr int kPreset = 1;
    void Start() override;
};
