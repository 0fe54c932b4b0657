// Draws the mesh of the object's MeshFilter with the renderer's materials.
#pragma once

#include "platform/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
    ENGINE_COMPONENT(MeshRenderer)
  public:
    Bounds worldBounds() const override;
};

}  // namespace engine
