// The game's one seedable random source. Integer ranges exclude the maximum; float ranges
// include both ends.
#pragma once

#include <cstdint>

#include "platform/math/Vector.h"

namespace engine {

class Random {
  public:
    static void InitState(uint64_t seed);
    // [min, max) for integers; returns min when max <= min.
    static int Range(int min, int max);
    // [min, max] for floats.
    static float Range(float min, float max);
    // [0, 1].
    static float value();
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();

  private:
    static uint64_t Next();
};

// Classic 2-D gradient noise in roughly 0..1, smooth in both arguments.
float PerlinNoise(float x, float y);

}  // namespace engine
