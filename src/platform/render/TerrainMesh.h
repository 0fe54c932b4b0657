// Drawing a terrain: a grid mesh from a height field and a splat material whose control texture
// holds up to four layer weights per alpha-map cell (red = layer 0 ... alpha = layer 3). Works
// from plain arrays so that whatever holds the terrain's data (the physics terrain) can feed it.
#pragma once

#include <memory>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"

namespace engine {

class TerrainMesh {
  public:
    // heights[z * resolution + x] in metres over size.x by size.z metres, the grid's corner at the
    // origin. Cells are split along the diagonal from sample (x, z + 1) to (x + 1, z), like the
    // collider's. Grids finer than maxSamples a side are sampled down (software GL draws every
    // triangle; the drawn surface then only approximates the collider's). uv runs 0..1 across x
    // and z, so the control texture lines up with the grid.
    static std::shared_ptr<Mesh> Build(int resolution, const std::vector<float>& heights, Vector3 size,
                                       int maxSamples = 129);

    // The same surface cut into square chunks of `chunkCells` cells a side, each drawn at
    // `levels` resolutions: level k keeps every 2^k-th sample (a chunk's last row and column
    // always), so a camera can leave out the chunks it does not see and draw the far ones coarse.
    // Every chunk mesh hangs a skirt down from its border, deep enough to hide the crack to a
    // neighbour drawn at another level; uv still runs 0..1 across the whole terrain.
    struct Chunk {
        std::vector<std::shared_ptr<Mesh>> levels;  // [0] the finest
    };
    static std::vector<Chunk> BuildChunks(int resolution, const std::vector<float>& heights, Vector3 size,
                                          int maxSamples = 129, int chunkCells = 16, int levels = 2);
    // weights[(y * width + x) * layers + layer], y being the cell row along z. Layers past the
    // fourth are dropped; each cell's weights are normalised so that they add up to one.
    static std::shared_ptr<Texture2D> ControlTexture(int width, int height, int layers,
                                                     const std::vector<float>& weights);
    // A "Nature/Terrain/Splat" material; `tiling` is how many times the layer textures repeat
    // across the terrain.
    static std::shared_ptr<Material> SplatMaterial(std::shared_ptr<Texture2D> control,
                                                   const std::vector<std::shared_ptr<Texture>>& layers,
                                                   float tiling);
};

}  // namespace engine
