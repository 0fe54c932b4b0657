// What the two mesh mergers (the track's static batching and a racer's parts batch) ask of every
// renderer before its mesh can join a merged one; each adds its own rule for the materials.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WillRenderObjectReceiver.h"

namespace engine {

// An enabled renderer with one material per sub-mesh of a non-empty mesh that is not rewritten
// each frame, and nothing on its object that wants to hear when it is drawn.
inline bool HasMergeableMesh(const MeshRenderer& r) {
    if (!r.enabled() || r.sharedMaterials.empty()) return false;
    auto* mf = r.GetComponent<MeshFilter>();
    if (!mf || !mf->sharedMesh || mf->sharedMesh->vertexCount() == 0 || mf->sharedMesh->isDynamic())
        return false;
    if (static_cast<int>(r.sharedMaterials.size()) != mf->sharedMesh->subMeshCount()) return false;
    return r.gameObject()->GetComponents<WillRenderObjectReceiver>().empty();
}

}  // namespace engine
