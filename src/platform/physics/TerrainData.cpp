/*
 * Stores a terrain's heights and layer weights in flat arrays and answers lookups in them. Heights
 * are kept normalised and multiplied by size_.y on reading, so resizing rescales the ground
 * without touching the samples. Weights are interleaved by layer, which ties their layout to the
 * layer count and forces a rebuild when the layers change. Edits raise version_, by which users of
 * the data notice that their copies are out of date.
 */
#include "platform/physics/TerrainData.h"

#include <algorithm>
#include <cmath>

namespace engine {

void TerrainLayer::Reflect(Reflector& r) {
    Field(r, "name", name);
    Field(r, "diffuseTexture", diffuseTexture);
    Field(r, "tileSize", tileSize);
    Field(r, "physicMaterial", physicMaterial);
}

TerrainData::TerrainData() {
    // The default grid of 33 samples a side gives 1089 zeros. The alpha map stays empty, as there
    // are no layers yet.
    heights_.assign(static_cast<size_t>(resolution_) * static_cast<size_t>(resolution_), 0.0f);
    alpha_.clear();
}

void TerrainData::SetHeightmapResolution(int samples) {
    // At least 2 samples make one cell, which keeps resolution_ - 1 above zero as a divisor. Old
    // heights are discarded, not resampled.
    resolution_ = std::clamp(samples, 2, 4097);
    heights_.assign(static_cast<size_t>(resolution_) * static_cast<size_t>(resolution_), 0.0f);
    ++version_;
}

void TerrainData::SetSize(Vector3 s) {
    // A terrain with no extent would divide by zero in every lookup.
    size_ = Vector3{std::max(std::fabs(s.x), 1e-3f), std::max(std::fabs(s.y), 1e-3f),
                    std::max(std::fabs(s.z), 1e-3f)};
    ++version_;
}

float TerrainData::GetHeight(int x, int z) const {
    // Clamping repeats the border samples outward, so callers may step past the edge without a
    // check.
    x = std::clamp(x, 0, resolution_ - 1);
    z = std::clamp(z, 0, resolution_ - 1);
    return heights_[static_cast<size_t>(z) * static_cast<size_t>(resolution_) + static_cast<size_t>(x)] *
           size_.y;
}

float TerrainData::GetInterpolatedHeight(float x01, float z01) const {
    if (!std::isfinite(x01) || !std::isfinite(z01)) return 0;
    float fx = std::clamp(x01, 0.0f, 1.0f) * static_cast<float>(resolution_ - 1);
    float fz = std::clamp(z01, 0.0f, 1.0f) * static_cast<float>(resolution_ - 1);
    // The cell index stops one short of the last sample so that x0 + 1 exists. With 33 samples,
    // x01 = 1 gives fx = 32, x0 = 31 and tx = 1, which lands on the last sample.
    int x0 = std::min(static_cast<int>(fx), resolution_ - 2);
    int z0 = std::min(static_cast<int>(fz), resolution_ - 2);
    float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
    // Split each cell into the same two triangles as the collider (Bullet's height field cuts each
    // cell from (0,1) to (1,0)), so the sampled height is the height a wheel stands on.
    float h00 = GetHeight(x0, z0), h10 = GetHeight(x0 + 1, z0), h01 = GetHeight(x0, z0 + 1),
          h11 = GetHeight(x0 + 1, z0 + 1);
    // Each triangle is a plane through its three corners, and the two agree along the shared
    // diagonal, so there is no step there. For tx = 0.75, tz = 0.5 the second applies: with h11 =
    // 4, h01 = 0 and h10 = 2 it gives 4 - 1 - 1 = 2.
    if (tx + tz <= 1) return h00 + (h10 - h00) * tx + (h01 - h00) * tz;
    return h11 + (h01 - h11) * (1 - tx) + (h10 - h11) * (1 - tz);
}

Vector3 TerrainData::GetInterpolatedNormal(float x01, float z01) const {
    // Takes the slope from the heights one sample spacing to either side. With 33 samples over 100
    // m that span is 6.25 m, so a rise of 6.25 m along x gives (-1, 1, 0) before normalising.
    float dx = 1.0f / static_cast<float>(resolution_ - 1);
    float hl = GetInterpolatedHeight(x01 - dx, z01), hr = GetInterpolatedHeight(x01 + dx, z01);
    float hd = GetInterpolatedHeight(x01, z01 - dx), hu = GetInterpolatedHeight(x01, z01 + dx);
    float sx = 2 * dx * size_.x, sz = 2 * dx * size_.z;
    return Vector3{-(hr - hl) / sx, 1, -(hu - hd) / sz}.normalized();
}

std::vector<float> TerrainData::GetHeights(int xBase, int zBase, int width, int height) const {
    std::vector<float> out;
    if (width <= 0 || height <= 0) return out;
    out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Samples outside the grid are filled with the nearest edge value, so the block has its full
    // width * height entries. The division undoes the scaling in GetHeight.
    for (int z = zBase; z < zBase + height; ++z)
        for (int x = xBase; x < xBase + width; ++x) out.push_back(GetHeight(x, z) / size_.y);
    return out;
}

void TerrainData::SetHeights(int xBase, int zBase, int width, int height,
                             const std::vector<float>& normalised) {
    // A block with too few values is refused whole, before anything is written or the version
    // raised.
    if (width <= 0 || height <= 0 ||
        normalised.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        return;
    for (int z = 0; z < height; ++z)
        for (int x = 0; x < width; ++x) {
            int gx = xBase + x, gz = zBase + z;
            // Positions outside the grid are skipped, but the source index still counts them: with
            // xBase = -1, column 1 of the block lands in grid column 0.
            if (gx < 0 || gz < 0 || gx >= resolution_ || gz >= resolution_) continue;
            float v =
                normalised[static_cast<size_t>(z) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            heights_[static_cast<size_t>(gz) * static_cast<size_t>(resolution_) + static_cast<size_t>(gx)] =
                std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
        }
    ++version_;
}

void TerrainData::SetHeight(int x, int z, float normalised) {
    // Each call raises the version, so an edit of many samples is better made as one SetHeights
    // block, which counts as a single change.
    SetHeights(x, z, 1, 1, {normalised});
}

void TerrainData::SetTerrainLayers(std::vector<TerrainLayer> layers) {
    layers_ = std::move(layers);
    // Runs after the layers are stored because it takes the layer count from them; the old weights
    // cannot be kept, as their stride was the old count.
    SetAlphamapResolution(alphaWidth_, alphaHeight_);
}

void TerrainData::SetAlphamapResolution(int width, int height) {
    alphaWidth_ = std::clamp(width, 1, 4096);
    alphaHeight_ = std::clamp(height, 1, 4096);
    size_t n = layers_.size();
    alpha_.assign(static_cast<size_t>(alphaWidth_) * static_cast<size_t>(alphaHeight_) * n, 0.0f);
    if (n > 0)
        for (size_t i = 0; i < alpha_.size(); i += n) alpha_[i] = 1.0f;
    ++version_;
}

float TerrainData::GetAlphamapWeight(int x, int y, int layer) const {
    int n = alphamapLayers();
    // Also covers a terrain without layers, where alpha_ is empty and must not be indexed.
    if (layer < 0 || layer >= n) return 0;
    x = std::clamp(x, 0, alphaWidth_ - 1);
    y = std::clamp(y, 0, alphaHeight_ - 1);
    return alpha_[(static_cast<size_t>(y) * static_cast<size_t>(alphaWidth_) + static_cast<size_t>(x)) *
                      static_cast<size_t>(n) +
                  static_cast<size_t>(layer)];
}

AlphamapBlock TerrainData::GetAlphamaps(int x, int y, int width, int height) const {
    AlphamapBlock b;
    // Negative sizes give an empty block instead of a huge allocation.
    b.width = std::max(0, width);
    b.height = std::max(0, height);
    b.layers = alphamapLayers();
    b.weights.resize(static_cast<size_t>(b.width) * static_cast<size_t>(b.height) *
                     static_cast<size_t>(b.layers));
    for (int j = 0; j < b.height; ++j)
        for (int i = 0; i < b.width; ++i)
            for (int l = 0; l < b.layers; ++l) b.at(i, j, l) = GetAlphamapWeight(x + i, y + j, l);
    return b;
}

int TerrainData::DominantLayer(float x01, float z01) const {
    const int n = alphamapLayers();
    if (n == 0) return -1;
    // NaN and infinity have no int value to convert to, so they are answered with layer 0 before
    // the cast.
    if (!std::isfinite(x01) || !std::isfinite(z01)) return 0;
    // The map is divided into cells, not samples, so the factor is the full width: with 16 cells,
    // 0.99 falls in cell 15, and 1.0 gives 16, which is clamped back to 15.
    int x = std::clamp(static_cast<int>(x01 * static_cast<float>(alphaWidth_)), 0, alphaWidth_ - 1);
    int y = std::clamp(static_cast<int>(z01 * static_cast<float>(alphaHeight_)), 0, alphaHeight_ - 1);
    const float* cell =
        &alpha_[(static_cast<size_t>(y) * static_cast<size_t>(alphaWidth_) + static_cast<size_t>(x)) *
                static_cast<size_t>(n)];
    int best = 0;
    for (int l = 1; l < n; ++l)
        if (cell[l] > cell[best]) best = l;
    return best;
}

void TerrainData::SetAlphamaps(int x, int y, const AlphamapBlock& block) {
    int n = alphamapLayers();
    // The block must have been made for the current layer count, since its weights are laid out
    // with that stride; a mismatch changes nothing.
    if (block.layers != n || block.weights.size() < static_cast<size_t>(block.width) *
                                                        static_cast<size_t>(block.height) *
                                                        static_cast<size_t>(n))
        return;
    for (int j = 0; j < block.height; ++j)
        for (int i = 0; i < block.width; ++i) {
            int cx = x + i, cy = y + j;
            if (cx < 0 || cy < 0 || cx >= alphaWidth_ || cy >= alphaHeight_) continue;
            // Weights are stored as given, neither clamped nor made to add up to 1.
            for (int l = 0; l < n; ++l)
                alpha_[(static_cast<size_t>(cy) * static_cast<size_t>(alphaWidth_) +
                        static_cast<size_t>(cx)) *
                           static_cast<size_t>(n) +
                       static_cast<size_t>(l)] = block.at(i, j, l);
        }
    ++version_;
}

void TerrainData::Reflect(Reflector& r) {
    int res = resolution_;
    Field(r, "heightmapResolution", res);
    // The setters clear the samples, so sizes have to be settled before the arrays are read, and
    // the setters run only if a size really changed.
    if (res != resolution_) SetHeightmapResolution(res);
    Vector3 s = size_;
    Field(r, "size", s);
    if (!(s == size_)) SetSize(s);
    Field(r, "heights", heights_);
    Field(r, "terrainLayers", layers_);
    int w = alphaWidth_, h = alphaHeight_;
    Field(r, "alphamapWidth", w);
    Field(r, "alphamapHeight", h);
    if (w != alphaWidth_ || h != alphaHeight_) SetAlphamapResolution(w, h);
    Field(r, "alphamaps", alpha_);
    // Data read from a file must fit the grid it claims.
    heights_.resize(static_cast<size_t>(resolution_) * static_cast<size_t>(resolution_), 0.0f);
    // Uses the layer count just read: 16 by 16 cells with 3 layers need 768 weights. Missing ones
    // become 0 and surplus ones are cut, so the lookups stay inside the array.
    alpha_.resize(static_cast<size_t>(alphaWidth_) * static_cast<size_t>(alphaHeight_) * layers_.size(),
                  0.0f);
    // Raised on every pass, as the arrays may have been overwritten without any setter being
    // called.
    ++version_;
}

}  // namespace engine
