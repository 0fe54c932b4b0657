// Draws the physics terrain on its object: a grid mesh and a splat material made from the terrain's
// heights, alpha map and layer textures, rebuilt whenever the terrain data changes. Lives here
// because it is the one place that sees both the physics and the renderer.
#pragma once

#include <cstdint>

#include "platform/core/Core.h"

namespace engine {

class TerrainRenderer : public Component {
    ENGINE_COMPONENT(TerrainRenderer)
  public:
    // The drawn mesh follows the terrain's changes only when someone watches.
    unsigned PresentationHooks() const override { return kLateUpdateHook; }
    int maxSamples = 129;  // grid samples a side of the drawn mesh (the collider keeps them all)

    void Start() override;
    void LateUpdate() override;
    void Reflect(Reflector& r) override;

  private:
    void Rebuild();
    uint64_t builtVersion_ = 0;
};

}  // namespace engine
