/*
 * Holds the one shared value of the culling switch, off at start.
 */
#include "platform/render/GraphicsState.h"

namespace engine {
bool GraphicsState::invertCulling = false;
}  // namespace engine
