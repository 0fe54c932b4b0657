/*
 * Turns the quality choice into a texture size in pixels, which BeforeCreateMirrorObjects in the
 * header stores in m_TextureSize.
 */
#include "camera/Reflection.h"

ENGINE_REGISTER_COMPONENT(Vorn::Reflection)

namespace Vorn {

void Reflection::Reflect(engine::Reflector& r) {
    engine::Field(r, "reflectionQuality", reflectionQuality);
    PlanarReflection::Reflect(r);
}

int Reflection::TextureSizeFor(ReflectionQuality quality) {
    switch (quality) {
        case ReflectionQuality::Medium:
            return 512;
        case ReflectionQuality::High:
            return 1024;
        // Low leaves the switch for the shared return, so a value outside the enum also gives 256.
        case ReflectionQuality::Low:
            break;
    }
    return 256;
}

}  // namespace Vorn
