// Registration of the camera add-on components (their settings are all in their headers).
#include "platform/core/ComponentRegistry.h"
#include "platform/render/Bloom.h"
#include "platform/render/FlareLayer.h"
#include "platform/render/SunShafts.h"

namespace engine {
ENGINE_REGISTER_COMPONENT(Bloom)
ENGINE_REGISTER_COMPONENT(SunShafts)
ENGINE_REGISTER_COMPONENT(FlareLayer)
}  // namespace engine
