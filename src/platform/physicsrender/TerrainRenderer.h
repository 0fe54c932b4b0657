// Draws the physics terrain on its object: grid meshes and a splat material made from the terrain's
// heights, alpha map and layer textures, rebuilt whenever the terrain data changes. The grid is cut
// into chunks (child objects named "Terrain Chunk"), so cameras leave out the ones they do not see,
// and each chunk is drawn coarser when it lies far from the main camera. Lives here because it is
// the one place that sees both the physics and the renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Core.h"

namespace engine {

class Mesh;
class MeshFilter;

class TerrainRenderer : public Component {
    ENGINE_COMPONENT(TerrainRenderer)
  public:
    // The drawn mesh follows the terrain's changes only when someone watches.
    unsigned PresentationHooks() const override { return kLateUpdateHook; }
    int maxSamples = 129;  // grid samples a side of the drawn mesh (the collider keeps them all)
    int chunkCells = 16;   // grid cells a side of one chunk
    // Chunks whose nearest point is this far from the main camera (m) keep every other sample.
    float coarseDistance = 250;

    void Start() override;
    void LateUpdate() override;
    void Reflect(Reflector& r) override;

  private:
    void Rebuild();
    void ChooseLevels();
    uint64_t builtVersion_ = 0;
    struct DrawnChunk {
        Ref<MeshFilter> filter;
        std::vector<std::shared_ptr<Mesh>> levels;
    };
    std::vector<DrawnChunk> chunks_;
};

}  // namespace engine
