/*
 * Keeps one State for the whole program in a function-local static, created on first use, and
 * reads the clocks from it, choosing the fixed values while inFixedStep is set.
 */
#include "platform/core/Time.h"

namespace engine {

Time::State& Time::state() {
    static State s;
    return s;
}

void Time::Reset() {
    state() = State{};
}

float Time::deltaTime() {
    const State& s = state();
    return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledDeltaTime() {
    return state().unscaledDeltaTime;
}
float Time::time() {
    const State& s = state();
    return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}
float Time::unscaledTime() {
    return static_cast<float>(state().unscaledTime);
}
void Time::SetTimeScale(float scale) {
    // A negative scale is stored as 0.
    state().timeScale = scale < 0 ? 0 : scale;
}

}  // namespace engine
