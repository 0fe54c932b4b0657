// The menus' camera: it takes itself out of the way in garage scenes, where the garage brings a
// camera of its own.
#pragma once

#include "platform/core/Core.h"

namespace Vorn {

class MenuCamera : public engine::Component {
    ENGINE_COMPONENT(MenuCamera)
  public:
    void Start() override;
};

}  // namespace Vorn
