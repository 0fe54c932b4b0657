#include "platform/physicsrender/TerrainRenderer.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainData.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TerrainMesh.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TerrainRenderer)

void TerrainRenderer::Reflect(Reflector& r) {
    Field(r, "maxSamples", maxSamples);
}

void TerrainRenderer::Start() {
    // The drawn mesh is only ever seen: a run nobody watches builds none.
    if (Application::hasPresentation()) Rebuild();
}

void TerrainRenderer::LateUpdate() {
    auto* terrain = gameObject()->GetComponent<Terrain>();
    if (terrain && terrain->terrainData && terrain->terrainData->version() != builtVersion_) Rebuild();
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
    for (const auto& layer : data.terrainLayers())
        layers.push_back(std::dynamic_pointer_cast<Texture>(layer.diffuseTexture));
    float tiling = data.terrainLayers().empty() ? 10.0f : data.size().x / data.terrainLayers()[0].tileSize.x;

    auto* filter = gameObject()->GetComponent<MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<MeshFilter>();
    filter->sharedMesh = TerrainMesh::Build(res, heights, data.size(), maxSamples);
    auto* renderer = gameObject()->GetComponent<MeshRenderer>();
    if (!renderer) renderer = gameObject()->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(TerrainMesh::SplatMaterial(
        TerrainMesh::ControlTexture(alpha.width, alpha.height, alpha.layers, alpha.weights), layers, tiling));
    renderer->castShadows = false;
}

}  // namespace engine
