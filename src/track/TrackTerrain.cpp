/*
 * Shapes the ground around a track's centre line and paints it with three surface layers. Build
 * first bounds the curve's samples with a square, then fills a height grid in metres that blends
 * from road level into noise hills. That grid is scaled to fractions for the terrain data, while
 * the returned corner keeps the offset that turns them back into world heights. A second pass, one
 * texel per height cell, chooses the layer weights from the distance to the road and the bend's
 * direction. Both passes ask the same TrackNearest, so ground shape and surface follow the same
 * road.
 */
#include "track/TrackTerrain.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/physics/PhysicMaterial.h"
#include "track/TrackTextures.h"

namespace game {

using engine::Vector3;

namespace {

// Clamping first keeps the cubic inside 0 to 1, and its slope is zero at both ends, so a blend
// starts and finishes without a crease. An input of 0.25 gives 0.0625 * 2.5 = 0.156.
float SmoothStep01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Rolling hills; `seed` moves the noise window so each track has its own landscape.
float Hills(float x, float z, int seed) {
    float s = static_cast<float>(seed) * 17.31f;
    // Broad hills carry up to 22 m and finer ones 5 m; with noise between 0 and 1 the sum less 12
    // lies between -12 and 15 m.
    float h = engine::PerlinNoise(x / 260.0f + s, z / 260.0f + s) * 22.0f;
    h += engine::PerlinNoise(x / 90.0f + s * 2, z / 90.0f + s * 3) * 5.0f;
    return h - 12.0f;
}

}  // namespace

TrackTerrain TrackTerrain::Build(const TrackCurve& curve, const TrackDescription& track,
                                 const TrackNearest& nearest, int resolution, float margin) {
    float minX = 1e9f, minZ = 1e9f, maxX = -1e9f, maxZ = -1e9f, minY = 1e9f;
    for (const auto& s : curve.samples()) {
        minX = std::min(minX, s.position.x);
        maxX = std::max(maxX, s.position.x);
        minZ = std::min(minZ, s.position.z);
        maxZ = std::max(maxZ, s.position.z);
        minY = std::min(minY, s.position.y);
    }
    float side = std::max(maxX - minX, maxZ - minZ) + 2 * margin;  // square, so cells are square
    // The square is centred on the track's bounds, so the shorter axis gets more than `margin` on
    // each side.
    Vector3 corner((minX + maxX) / 2 - side / 2, 0, (minZ + maxZ) / 2 - side / 2);
    // N height points span N - 1 cells, so the resolution must be at least 2. A 600 by 400 m track
    // with a 220 m margin gives a 1040 m side and, at 513 points, cells of about 2.03 m.
    float cell = side / (resolution - 1);

    // Heights in metres first; the flat band reaches past the barriers so they stand on level ground.
    const float flat = track.roadWidth / 2 + track.runOff + 4;
    const float blend = 45;
    std::vector<float> h(static_cast<size_t>(resolution) * resolution);
    float lo = 1e9f, hi = -1e9f;
    for (int z = 0; z < resolution; ++z)
        for (int x = 0; x < resolution; ++x) {
            float wx = corner.x + x * cell, wz = corner.z + z * cell;
            // The search reaches one cell past the end of the blend. A point with no sample in
            // reach is therefore already pure hill, and no step appears at the edge of the search.
            NearestOnTrack n = nearest.Find(wx, wz, flat + blend + cell);
            float hill = minY + Hills(wx, wz, track.seed);
            float v = hill;
            if (n.sample >= 0) {
                float road = n.height - kUnderRoad;
                // Up to `flat` metres t is 0 and the ground keeps the road's level; 22.5 m further
                // it is halfway to the hill, and from 45 m it is all hill.
                float t = SmoothStep01((n.distance - flat) / blend);
                v = road + (hill - road) * t;
            }
            h[static_cast<size_t>(z) * resolution + x] = v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    // The spare metre below the lowest point also keeps the range from being zero on flat ground.
    // Heights of 3 to 22 m give lo = 2 and range = 20, stored as 0.05 to 1.
    lo -= 1;
    float range = std::max(1.0f, hi - lo);
    for (auto& v : h) v = (v - lo) / range;
    // World height is corner.y + stored height * range, so this must stay the same `lo` that was
    // subtracted above.
    corner.y = lo;

    auto data = std::make_shared<engine::TerrainData>();
    data->name = track.scene + " Terrain";
    data->SetHeightmapResolution(resolution);
    data->SetSize(Vector3(side, range, side));
    data->SetHeights(0, 0, resolution, resolution, h);

    std::vector<engine::TerrainLayer> layers(3);
    layers[GrassLayer] = {"Grass", TrackTextures::Grass(), {12, 12}, nullptr};
    layers[GravelLayer] = {"Gravel", TrackTextures::Gravel(), {6, 6}, nullptr};
    layers[DirtLayer] = {"Dirt", TrackTextures::Dirt(), {8, 8}, nullptr};
    // Each layer holds a wheel as its ground would: grass and gravel grip less and drag (the values
    // are in settings/physicmaterials.json under the layer's name).
    for (auto& layer : layers)
        layer.physicMaterial = engine::AssetDatabase::Load<engine::PhysicMaterial>(layer.name);
    data->SetTerrainLayers(layers);

    // Alpha map: dirt under the road and its shoulders, gravel traps on the outside of corners,
    // grass everywhere else.
    const int alpha = resolution - 1;
    data->SetAlphamapResolution(alpha, alpha);
    engine::AlphamapBlock block;
    block.width = block.height = alpha;
    block.layers = 3;
    block.weights.assign(static_cast<size_t>(alpha) * alpha * 3, 0);
    float acell = side / alpha;
    const auto& samples = curve.samples();
    for (int y = 0; y < alpha; ++y)
        for (int x = 0; x < alpha; ++x) {
            // Texels are sampled at their centres, hence the half, unlike height points, which sit
            // on the cell corners.
            float wx = corner.x + (x + 0.5f) * acell, wz = corner.z + (y + 0.5f) * acell;
            NearestOnTrack n = nearest.Find(wx, wz, flat + 10);
            float grass = 1, gravel = 0, dirt = 0;
            if (n.sample >= 0) {
                float halfRoad = samples[n.sample].width / 2;
                float k = samples[n.sample].curvature;
                // The signs of curvature and side are opposite on the outside of a bend; a
                // straight with k = 0 has no outside.
                bool outside = (k > 0 && n.side < 0) || (k < 0 && n.side > 0);
                // The order of the tests matters: dirt under the road wins over gravel, and gravel
                // wins over the dirt-to-grass fade. Each branch leaves the three weights adding up
                // to 1.
                if (n.distance < halfRoad + 1.5f) {
                    dirt = 1, grass = 0;
                } else if (n.distance < halfRoad + track.runOff && std::abs(k) > 1.0f / 160 && outside) {
                    gravel = 1, grass = 0;
                } else if (n.distance < halfRoad + 3.0f) {
                    // The fade runs from 1.5 to 3 m beyond the road's edge; at 2.25 m dirt and
                    // grass are half each.
                    float t = (n.distance - halfRoad - 1.5f) / 1.5f;
                    dirt = 1 - t, grass = t;
                }
            }
            block.at(x, y, GrassLayer) = grass;
            block.at(x, y, GravelLayer) = gravel;
            block.at(x, y, DirtLayer) = dirt;
        }
    data->SetAlphamaps(0, 0, block);
    return {data, corner};
}

}  // namespace game
