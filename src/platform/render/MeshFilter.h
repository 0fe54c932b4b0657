// Holds the mesh a MeshRenderer on the same object draws.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
    ENGINE_COMPONENT(MeshFilter)
  public:
    // Shared with every other user of the mesh.
    std::shared_ptr<Mesh> sharedMesh;
    // This filter's own copy, made on first call, so edits do not reach other users.
    std::shared_ptr<Mesh> mesh();

    void Reflect(Reflector& r) override { Field(r, "mesh", sharedMesh); }

  private:
    bool ownsMesh_ = false;
};

}  // namespace engine
