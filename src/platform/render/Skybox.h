// A camera's own sky material, used instead of the scene's when the camera clears to the sky.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace engine {

class Skybox : public Component {
    ENGINE_COMPONENT(Skybox)
  public:
    std::shared_ptr<Material> material;
    void Reflect(Reflector& r) override { Field(r, "material", material); }
};

}  // namespace engine
