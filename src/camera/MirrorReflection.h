// A planar mirror for any flat surface: see PlanarReflection for how it works.
#pragma once

#include "camera/PlanarReflection.h"

class MirrorReflection : public PlanarReflection {
    ENGINE_COMPONENT(MirrorReflection)
  public:
    static inline bool s_InsideRendering = false;  // a reflection of this class is rendering

  protected:
    bool& InsideRendering() override { return s_InsideRendering; }
};
