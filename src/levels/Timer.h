// The elapsed time of a level since its scene started: "01 : 05 : 50" (minutes, seconds,
// hundredths).
#pragma once

#include <cstdint>

#include "platform/core/Core.h"
#include "platform/widgets/Widgets.h"

class Timer : public engine::Component {
    ENGINE_COMPONENT(Timer)
  public:
    engine::Ref<engine::Text> timerLabel;
    float timecount = 0;  // s since start
    float time = 0;       // not used
    float starttime = 0;  // game time at start, s
    int32_t fraction = 0, minutes = 0, seconds = 0;

    void Start() override;
    void Update() override;
    // The label's text for `elapsed` seconds.
    static std::string Text(float elapsed);
};
