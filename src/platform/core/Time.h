// Game time. Scaled clocks stop at time scale 0; unscaled clocks and frames go on. Inside a physics
// step deltaTime() is the fixed step and time() the fixed clock, as the game's formulas expect.
#pragma once

#include <cstdint>

namespace engine {

class Time {
  public:
    static float deltaTime();  // scaled; the fixed step inside FixedUpdate
    static float unscaledDeltaTime();
    static float time();  // scaled game time since start; the fixed clock inside FixedUpdate
    static float unscaledTime();
    static float fixedDeltaTime() { return state().fixedDeltaTime; }
    static float fixedTime() { return static_cast<float>(state().fixedTime); }
    static float timeScale() { return state().timeScale; }
    static void SetTimeScale(float scale);
    static float maximumDeltaTime() { return state().maximumDeltaTime; }
    static int64_t frameCount() { return state().frameCount; }
    // Physics steps run since start.
    static int64_t fixedStepCount() { return state().fixedStepCount; }
    static bool inFixedTimeStep() { return state().inFixedStep; }
    // Game time at the start of this frame, in double precision (routine waits use it).
    static double frameTime() { return state().time; }
    // How far the frame is between the last two physics steps, 0..1 (for drawing poses).
    static float fixedInterpolation() { return state().interpolation; }

    struct State {
        double time = 0;
        double unscaledTime = 0;
        double fixedTime = 0;
        float deltaTime = 0;
        float unscaledDeltaTime = 0;
        float fixedDeltaTime = 0.02f;
        float timeScale = 1;
        float maximumDeltaTime = 0.1f;
        float interpolation = 0;
        double accumulator = 0;
        int64_t frameCount = 0;
        int64_t fixedStepCount = 0;
        bool inFixedStep = false;
    };
    // The engine's frame loop writes this; game code only reads through the accessors above.
    static State& state();
    static void Reset();
};

}  // namespace engine
