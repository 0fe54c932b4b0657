// The racing kit's planar reflection: a MirrorReflection whose texture size follows a quality
// choice and whose clip plane sits closer to the surface.
#pragma once

#include "camera/PlanarReflection.h"

namespace Vorn {

enum class ReflectionQuality { Low = 0, Medium = 1, High = 2 };

class Reflection : public PlanarReflection {
    ENGINE_COMPONENT(Reflection)
  public:
    Reflection() { m_ClipPlaneOffset = 0.02f; }

    ReflectionQuality reflectionQuality = ReflectionQuality::Low;  // 256, 512 or 1024 pixels
    static inline bool s_InsideRendering = false;                  // a reflection of this class is rendering

    void Reflect(engine::Reflector& r) override;
    // The texture size a quality asks for.
    static int TextureSizeFor(ReflectionQuality quality);

  protected:
    bool& InsideRendering() override { return s_InsideRendering; }
    void BeforeCreateMirrorObjects() override { m_TextureSize = TextureSizeFor(reflectionQuality); }
};

}  // namespace Vorn

ENGINE_ENUM_NAMES(Vorn::ReflectionQuality, "Low", "Medium", "High")
