#include "platform/render/TerrainMesh.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

namespace engine {

std::shared_ptr<Mesh> TerrainMesh::Build(int resolution, const std::vector<float>& heights, Vector3 size,
                                         int maxSamples) {
    auto mesh = std::make_shared<Mesh>("Terrain");
    if (resolution < 2 || heights.size() != static_cast<size_t>(resolution) * resolution) {
        Log::Error("Terrain mesh: needs resolution x resolution heights (resolution " +
                   std::to_string(resolution) + ", " + std::to_string(heights.size()) + " heights)");
        return mesh;
    }
    int samples = std::clamp(maxSamples, 2, resolution);
    auto height = [&](float gx, float gz) {  // bilinear, grid coordinates
        gx = std::clamp(gx, 0.0f, resolution - 1.0f);
        gz = std::clamp(gz, 0.0f, resolution - 1.0f);
        int x0 = std::min(static_cast<int>(gx), resolution - 2),
            z0 = std::min(static_cast<int>(gz), resolution - 2);
        float fx = gx - x0, fz = gz - z0;
        auto h = [&](int x, int z) { return heights[static_cast<size_t>(z) * resolution + x]; };
        return Mathf::Lerp(Mathf::Lerp(h(x0, z0), h(x0 + 1, z0), fx),
                           Mathf::Lerp(h(x0, z0 + 1), h(x0 + 1, z0 + 1), fx), fz);
    };
    float toGrid = (resolution - 1.0f) / (samples - 1.0f);
    float dx = size.x / (samples - 1), dz = size.z / (samples - 1);
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    v.reserve(static_cast<size_t>(samples) * samples);
    for (int z = 0; z < samples; ++z)
        for (int x = 0; x < samples; ++x) {
            float h = height(x * toGrid, z * toGrid);
            v.push_back({x * dx, h, z * dz});
            uv.push_back({x / (samples - 1.0f), z / (samples - 1.0f)});
            // Central differences; the normal (-dh/dx, 1, -dh/dz) faces up.
            float hl = height((x - 1) * toGrid, z * toGrid), hr = height((x + 1) * toGrid, z * toGrid);
            float hd = height(x * toGrid, (z - 1) * toGrid), hu = height(x * toGrid, (z + 1) * toGrid);
            float sx = (x > 0 && x < samples - 1) ? 2 * dx : dx,
                  sz = (z > 0 && z < samples - 1) ? 2 * dz : dz;
            n.push_back(Vector3(-(hr - hl) / sx, 1.0f, -(hu - hd) / sz).normalized());
        }
    std::vector<int> idx;
    idx.reserve(static_cast<size_t>(samples - 1) * (samples - 1) * 6);
    for (int z = 0; z + 1 < samples; ++z)
        for (int x = 0; x + 1 < samples; ++x) {
            int a = z * samples + x, b = a + 1, c = a + samples, d = c + 1;
            // Each cell is cut from its far-left to its near-right corner, as the terrain collider
            // cuts it, so the surface drawn is the one the wheels ride on. Clockwise from above.
            idx.insert(idx.end(), {a, c, b, c, d, b});
        }
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetUVs(std::move(uv));
    mesh->SetTriangles(std::move(idx));
    mesh->RecalculateTangents();
    return mesh;
}

std::shared_ptr<Texture2D> TerrainMesh::ControlTexture(int width, int height, int layers,
                                                       const std::vector<float>& weights) {
    width = std::max(1, width);
    height = std::max(1, height);
    auto tex = std::make_shared<Texture2D>(width, height);
    tex->name = "Terrain Control";
    tex->wrapMode = TextureWrapMode::Clamp;
    tex->mipmaps = false;
    if (layers < 1 || weights.size() != static_cast<size_t>(width) * height * layers) {
        Log::Error("Terrain control texture: expected " +
                   std::to_string(width * height * std::max(layers, 0)) + " weights, got " +
                   std::to_string(weights.size()));
        tex->SetPixels(std::vector<Color32>(static_cast<size_t>(width) * height, Color32(255, 0, 0, 0)));
        return tex;
    }
    std::vector<Color32> px(static_cast<size_t>(width) * height);
    for (size_t cell = 0; cell < px.size(); ++cell) {
        float w[4] = {0, 0, 0, 0};
        float total = 0;
        for (int l = 0; l < std::min(layers, 4); ++l) {
            w[l] = std::max(0.0f, weights[cell * layers + l]);
            total += w[l];
        }
        if (total <= 0) {
            w[0] = 1;
            total = 1;
        }
        auto ch = [&](float f) {
            return static_cast<uint8_t>(std::lround(Mathf::Clamp01(f / total) * 255.0f));
        };
        px[cell] = Color32(ch(w[0]), ch(w[1]), ch(w[2]), ch(w[3]));
    }
    tex->SetPixels(std::move(px));
    return tex;
}

std::shared_ptr<Material> TerrainMesh::SplatMaterial(std::shared_ptr<Texture2D> control,
                                                     const std::vector<std::shared_ptr<Texture>>& layers,
                                                     float tiling) {
    auto m = std::make_shared<Material>(Shader::Find("Nature/Terrain/Splat"));
    m->name = "Terrain";
    m->SetTexture("_Control", std::move(control));
    static const char* names[] = {"_Splat0", "_Splat1", "_Splat2", "_Splat3"};
    for (size_t i = 0; i < layers.size() && i < 4; ++i) m->SetTexture(names[i], layers[i]);
    m->SetFloat("_Tiling", tiling);
    return m;
}

}  // namespace engine
