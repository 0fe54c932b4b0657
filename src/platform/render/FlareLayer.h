// Marks a camera as one that shows lens flares. This renderer draws no lens flares, so the layer
// only records the wish (reflection cameras add one, as their viewing camera would have).
#pragma once

#include "platform/core/Component.h"

namespace engine {

class FlareLayer : public Component {
    ENGINE_COMPONENT(FlareLayer)
};

}  // namespace engine
