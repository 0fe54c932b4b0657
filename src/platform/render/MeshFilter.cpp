/*
 * Gives a filter a mesh of its own on first request: an empty one if none is set, otherwise a copy
 * that replaces the shared pointer.
 */
#include "platform/render/MeshFilter.h"

#include "platform/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshFilter)

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!sharedMesh) {
        sharedMesh = std::make_shared<Mesh>("Mesh");
        ownsMesh_ = true;
    } else if (!ownsMesh_) {
        auto copy = std::make_shared<Mesh>(*sharedMesh);
        copy->name = sharedMesh->name + " Instance";
        sharedMesh = copy;
        ownsMesh_ = true;
    }
    return sharedMesh;
}

}  // namespace engine
