// Static batching: the drawn parts of scenery that never moves, merged at set-up into a few big
// meshes in world space, one for each material in each cell of a ground grid, so a camera draws a
// stand of trees or a chain of kerbs in one call instead of one call a piece, and still leaves out
// the cells it does not see. Single-colour, untextured lit materials are folded into the vertices'
// colours, so every plain-coloured prop of a cell draws with one material. A piece longer than a
// cell (a barrier around the whole track) is cut along the cells, triangle by triangle. Small props
// are batched apart from the rest and left out by cameras farther off than they can be made out.
#pragma once

#include <memory>
#include <vector>

namespace engine {

class GameObject;
class Material;

struct StaticBatchSettings {
    float cellSize = 250;          // m, the side of a ground cell
    bool foldPlainColours = true;  // plain lit materials become vertex colours of one white material
    // Pieces no bigger than `size` (m, their longest side) batch apart and are drawn only within
    // `cullDistance` m: at 720 lines and a 60-degree view that is where they shrink to a few
    // pixels. Bigger pieces are drawn at any distance.
    struct SizeClass {
        float size;
        float cullDistance;
    };
    std::vector<SizeClass> sizeClasses = {{2.0f, 250.0f}, {8.0f, 800.0f}};
};

class StaticBatching {
  public:
    // Merges the enabled mesh renderers under `root` (active objects only) into "Static Batch"
    // children of `root` and switches the merged renderers off; their objects, colliders and
    // meshes stay. Left as they are: transparent materials, renderers whose materials do not match
    // their sub-meshes, objects that act before they are drawn (a mirror), dynamic meshes, and a
    // single-mesh piece that has nothing to merge with. Everything merged must stay where it is.
    // Returns the number of batches made.
    static int Combine(GameObject& root, const StaticBatchSettings& settings = {});

    // The white lit material folded batches draw with.
    static const std::shared_ptr<Material>& FoldedMaterial();
};

}  // namespace engine
