/*
 * Measures the time since Start as the difference of two clock readings, so no rounding error
 * builds up from frame to frame, and writes it to the label on each Update.
 */
#include "levels/Timer.h"

#include <cmath>

#include "platform/core/TextFormat.h"

ENGINE_REGISTER_COMPONENT(Timer)

void Timer::Start() {
    starttime = engine::Time::time();
}

// For 125.25 s this gives 2, 5 and 25, so "02 : 05 : 25". Minutes do not roll over into hours:
// 3600 s shows 60 minutes.
std::string Timer::Text(float elapsed) {
    const int m = static_cast<int>(std::floor(elapsed / 60));
    const int s = static_cast<int>(std::floor(std::fmod(elapsed, 60.0f)));
    const int f = static_cast<int>(std::floor(std::fmod(elapsed * 100, 100.0f)));
    return engine::TextFormat::Format("{0:00} : {1:00} : {2:00}", m, s, f);
}

void Timer::Update() {
    timecount = engine::Time::time() - starttime;
    minutes = static_cast<int32_t>(std::floor(timecount / 60));
    seconds = static_cast<int32_t>(std::floor(std::fmod(timecount, 60.0f)));
    fraction = static_cast<int32_t>(std::floor(std::fmod(timecount * 100, 100.0f)));
    if (engine::Text* t = timerLabel.get()) t->text = Text(timecount);
}
