/*
 * Registers Skybox as a component; its field is reflected in the header.
 */
#include "platform/render/Skybox.h"

#include "platform/core/ComponentRegistry.h"

namespace engine {
ENGINE_REGISTER_COMPONENT(Skybox)
}  // namespace engine
