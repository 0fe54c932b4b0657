// A terrain's data: a square grid of heights over size.x by size.z metres, and an alpha map giving
// each texture layer's weight per cell. Shared between the terrain's collider and its drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Reflect.h"
#include "platform/math/Vector.h"
#include "platform/physics/PhysicMaterial.h"

namespace engine {

// A texture layer of a terrain. The texture is compared by identity (which surface the wheel is on).
struct TerrainLayer {
    std::string name;
    std::shared_ptr<Asset> diffuseTexture;  // a texture asset of the renderer's
    Vector2 tileSize{15, 15};               // m the texture repeats over
    // How the ground of this layer holds a wheel (grip, rolling drag) where the layer is the strongest;
    // none: the terrain collider's own material.
    std::shared_ptr<PhysicMaterial> physicMaterial;
    void Reflect(Reflector& r);
};

// Weights of a block of alpha-map cells: at(x, y, layer), y being the cell row along z.
struct AlphamapBlock {
    int width = 0, height = 0, layers = 0;
    std::vector<float> weights;  // [(y * width + x) * layers + layer]
    float at(int x, int y, int layer) const {
        return weights[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                           static_cast<size_t>(layers) +
                       static_cast<size_t>(layer)];
    }
    float& at(int x, int y, int layer) {
        return weights[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                           static_cast<size_t>(layers) +
                       static_cast<size_t>(layer)];
    }
};

class TerrainData : public Asset {
  public:
    TerrainData();

    // ---- heights ----
    // Samples along each side (>= 2); resets the heights to 0.
    int heightmapResolution() const { return resolution_; }
    void SetHeightmapResolution(int samples);
    // x and z: the extent in metres; y: the height that a normalised height of 1 stands for.
    Vector3 size() const { return size_; }
    void SetSize(Vector3 s);
    // Height in metres of sample (x, z), clamped to the grid.
    float GetHeight(int x, int z) const;
    // Height in metres at normalised coordinates (0..1 across x and z), bilinear.
    float GetInterpolatedHeight(float x01, float z01) const;
    // Unit surface normal at normalised coordinates.
    Vector3 GetInterpolatedNormal(float x01, float z01) const;
    // Normalised heights (0..1 of size.y), heights[z * width + x] for a block starting at sample
    // (xBase, zBase); parts outside the grid are dropped.
    std::vector<float> GetHeights(int xBase, int zBase, int width, int height) const;
    void SetHeights(int xBase, int zBase, int width, int height, const std::vector<float>& normalised);
    // One sample, normalised.
    void SetHeight(int x, int z, float normalised);

    // ---- texture layers and alpha map ----
    const std::vector<TerrainLayer>& terrainLayers() const { return layers_; }
    // Replaces the layers; the alpha map keeps its size, all weight going to layer 0.
    void SetTerrainLayers(std::vector<TerrainLayer> layers);
    int alphamapLayers() const { return static_cast<int>(layers_.size()); }
    int alphamapWidth() const { return alphaWidth_; }
    int alphamapHeight() const { return alphaHeight_; }
    // Cells along x and z (>= 1); resets the weights to all layer 0.
    void SetAlphamapResolution(int width, int height);
    // Weights of a block of cells starting at cell (x, y); cells outside the map are clamped to its
    // edge. The block has one weight per layer per cell.
    AlphamapBlock GetAlphamaps(int x, int y, int width, int height) const;
    void SetAlphamaps(int x, int y, const AlphamapBlock& block);
    float GetAlphamapWeight(int x, int y, int layer) const;
    // The strongest layer of the alpha-map cell at normalised coordinates (0..1 across x and z,
    // clamped): the first of equal weights, 0 for an all-zero cell, -1 without layers.
    int DominantLayer(float x01, float z01) const;

    // Counts changes, so colliders and meshes rebuild when the data changes.
    uint64_t version() const { return version_; }

    void Reflect(Reflector& r);

  private:
    int resolution_ = 33;
    Vector3 size_{100, 30, 100};
    std::vector<float> heights_;  // normalised, [z * resolution + x]
    std::vector<TerrainLayer> layers_;
    int alphaWidth_ = 16, alphaHeight_ = 16;
    std::vector<float> alpha_;  // [(y * width + x) * layers + layer]
    uint64_t version_ = 1;
};

}  // namespace engine
