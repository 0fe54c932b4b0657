/*
 * Turns the terrain's data into child chunk objects, then keeps picking which of a chunk's meshes
 * is shown. Start makes the first build when there is a presentation; LateUpdate compares the
 * data's version with builtVersion_ and builds again from scratch when they differ. Both steps
 * share chunks_: Rebuild fills it, and ChooseLevels reads it to pick a level by distance from the
 * main camera.
 */
#include "platform/physicsrender/TerrainRenderer.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainData.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TerrainMesh.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TerrainRenderer)

void TerrainRenderer::Reflect(Reflector& r) {
    Field(r, "maxSamples", maxSamples);
    Field(r, "chunkCells", chunkCells);
    Field(r, "coarseDistance", coarseDistance);
}

void TerrainRenderer::Start() {
    // The drawn mesh is only ever seen: a run nobody watches builds none.
    if (Application::hasPresentation()) Rebuild();
}

void TerrainRenderer::LateUpdate() {
    auto* terrain = gameObject()->GetComponent<Terrain>();
    if (terrain && terrain->terrainData && terrain->terrainData->version() != builtVersion_) Rebuild();
    ChooseLevels();
}

void TerrainRenderer::ChooseLevels() {
    Camera* eye = Camera::main();
    if (!eye || !eye->transform()) return;
    const Vector3 from = eye->transform()->position();
    for (DrawnChunk& c : chunks_) {
        MeshFilter* filter = c.filter.get();
        if (!filter || c.levels.empty()) continue;
        // The box comes from the first level whichever one is showing, so a swap cannot change the
        // distance that decided it.
        const Bounds b = c.levels.front()->bounds().Transformed(filter->transform()->localToWorldMatrix());
        // Both sides are squared to spare a root: with 250 the limit is 62500, and a chunk at
        // exactly 250 counts as far. A single level gives index 0 either way.
        const size_t level = b.SqrDistance(from) >= coarseDistance * coarseDistance ? c.levels.size() - 1 : 0;
        if (filter->sharedMesh != c.levels[level]) filter->sharedMesh = c.levels[level];
    }
}

void TerrainRenderer::Rebuild() {
    auto* terrain = gameObject()->GetComponent<Terrain>();
    if (!terrain || !terrain->terrainData) return;
    const TerrainData& data = *terrain->terrainData;
    builtVersion_ = data.version();

    const int res = data.heightmapResolution();
    std::vector<float> heights = data.GetHeights(0, 0, res, res);
    for (float& h : heights) h *= data.size().y;
    AlphamapBlock alpha = data.GetAlphamaps(0, 0, data.alphamapWidth(), data.alphamapHeight());
    std::vector<std::shared_ptr<Texture>> layers;
    // A layer whose diffuse texture is not a Texture adds a null entry, so the later layers keep
    // their index.
    for (const auto& layer : data.terrainLayers())
        layers.push_back(std::dynamic_pointer_cast<Texture>(layer.diffuseTexture));
    // Repeats across the terrain's width, taken from the first layer and used for all: 1000 wide
    // with tiles of 20 gives 50.
    float tiling = data.terrainLayers().empty() ? 10.0f : data.size().x / data.terrainLayers()[0].tileSize.x;

    auto material = TerrainMesh::SplatMaterial(
        TerrainMesh::ControlTexture(alpha.width, alpha.height, alpha.layers, alpha.weights), layers, tiling);
    std::vector<TerrainMesh::Chunk> built =
        TerrainMesh::BuildChunks(res, heights, data.size(), maxSamples, chunkCells, 2);

    for (DrawnChunk& old : chunks_)
        if (MeshFilter* filter = old.filter.get()) Destroy(filter->gameObject());
    chunks_.clear();
    Scene* scene = gameObject()->scene();
    if (!scene) return;
    for (auto& chunk : built) {
        GameObject* go = scene->CreateGameObject("Terrain Chunk", transform());
        go->layer = gameObject()->layer;
        go->transform()->SetLocalPosition(Vector3::zero());
        go->transform()->SetLocalRotation(Quaternion::identity());
        auto* filter = go->AddComponent<MeshFilter>();
        // Must come before the levels are moved into chunks_ below, which leaves chunk.levels
        // empty.
        filter->sharedMesh = chunk.levels.front();
        auto* renderer = go->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(material);
        renderer->castShadows = false;
        chunks_.push_back({filter, std::move(chunk.levels)});
    }
    // New chunks all start at their first level; choosing now puts far ones right without waiting
    // for the next update.
    ChooseLevels();
}

}  // namespace engine
