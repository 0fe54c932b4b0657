/*
 * Finds a renderer's world bounds by carrying the mesh's own bounds through the object's matrix,
 * or returns default bounds without a filter or mesh.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshFilter.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshRenderer)

Bounds MeshRenderer::worldBounds() const {
    auto* mf = GetComponent<MeshFilter>();
    if (!mf || !mf->sharedMesh) return {};
    return mf->sharedMesh->bounds().Transformed(transform()->localToWorldMatrix());
}

}  // namespace engine
