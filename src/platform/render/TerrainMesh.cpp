/*
 * Turns a square height map into terrain meshes, and makes the control texture and material that
 * mix its ground layers. Build gives one mesh, BuildChunks a list of chunks with several levels of
 * detail each. Both start with MakeGrid, which checks the heights and resamples them to the drawn
 * density, and get their surface triangles from AddCells. For chunks, BorderError measures how far
 * the coarsest borders stray from the finest, and ChunkMesh hangs skirts deep enough to cover the
 * resulting cracks. ControlTexture packs the layer weights in the order in which SplatMaterial
 * assigns its textures.
 */
#include "platform/render/TerrainMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

namespace engine {

namespace {

// The drawn grid: samples x samples points over the terrain, with their normals and uvs.
struct Grid {
    int samples = 0;
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    // Row by row along z; the same index serves v, n and uv.
    int at(int x, int z) const { return z * samples + x; }
};

// On bad input it logs, returns false and leaves `g` untouched.
bool MakeGrid(int resolution, const std::vector<float>& heights, Vector3 size, int maxSamples, Grid& g) {
    if (resolution < 2 || heights.size() != static_cast<size_t>(resolution) * resolution) {
        Log::Error("Terrain mesh: needs resolution x resolution heights (resolution " +
                   std::to_string(resolution) + ", " + std::to_string(heights.size()) + " heights)");
        return false;
    }
    // At least 2, because the spacings below divide by samples - 1, and at most the resolution, so
    // the grid is never finer than its data. The check above keeps the clamp's limits in order.
    const int samples = std::clamp(maxSamples, 2, resolution);
    auto height = [&](float gx, float gz) {  // bilinear, grid coordinates
        gx = std::clamp(gx, 0.0f, resolution - 1.0f);
        gz = std::clamp(gz, 0.0f, resolution - 1.0f);
        // Held to resolution - 2 so that x0 + 1 exists. With 5 heights a side, gx = 4 gives x0 = 3
        // and fx = 1, which is the last height exactly.
        int x0 = std::min(static_cast<int>(gx), resolution - 2),
            z0 = std::min(static_cast<int>(gz), resolution - 2);
        float fx = gx - x0, fz = gz - z0;
        auto h = [&](int x, int z) { return heights[static_cast<size_t>(z) * resolution + x]; };
        return Mathf::Lerp(Mathf::Lerp(h(x0, z0), h(x0 + 1, z0), fx),
                           Mathf::Lerp(h(x0, z0 + 1), h(x0 + 1, z0 + 1), fx), fz);
    };
    // Height steps per drawn step: resolution 513 drawn with 129 samples gives 512 / 128 = 4.
    float toGrid = (resolution - 1.0f) / (samples - 1.0f);
    float dx = size.x / (samples - 1), dz = size.z / (samples - 1);
    g.samples = samples;
    g.v.reserve(static_cast<size_t>(samples) * samples);
    for (int z = 0; z < samples; ++z)
        for (int x = 0; x < samples; ++x) {
            // The height goes into y as it is; size.y is not applied, so the heights must already
            // be in the units of `size`.
            float h = height(x * toGrid, z * toGrid);
            g.v.push_back({x * dx, h, z * dz});
            g.uv.push_back({x / (samples - 1.0f), z / (samples - 1.0f)});
            // Central differences; the normal (-dh/dx, 1, -dh/dz) faces up.
            float hl = height((x - 1) * toGrid, z * toGrid), hr = height((x + 1) * toGrid, z * toGrid);
            float hd = height(x * toGrid, (z - 1) * toGrid), hu = height(x * toGrid, (z + 1) * toGrid);
            // At an edge the clamped lookup returns the edge sample itself, so the two heights lie
            // one step apart instead of two.
            float sx = (x > 0 && x < samples - 1) ? 2 * dx : dx,
                  sz = (z > 0 && z < samples - 1) ? 2 * dz : dz;
            g.n.push_back(Vector3(-(hr - hl) / sx, 1.0f, -(hu - hd) / sz).normalized());
        }
    return true;
}

// Grid lines from `first` to `last` every `step`, the last one always.
std::vector<int> Lines(int first, int last, int step) {
    // From 0 to 10 by 4 this gives 0, 4, 8, 10: the last step may be shorter, so neighbouring
    // chunks always meet on the same line.
    std::vector<int> out;
    for (int i = first; i < last; i += step) out.push_back(i);
    out.push_back(last);
    return out;
}

// Each cell is cut from its far-left to its near-right corner, as the terrain collider cuts it, so
// the surface drawn is the one the wheels ride on. Clockwise from above.
void AddCells(int columns, int rows, const std::function<int(int, int)>& vertex, std::vector<int>& idx) {
    // `columns` and `rows` count vertices, so there is one cell fewer each way.
    for (int z = 0; z + 1 < rows; ++z)
        for (int x = 0; x + 1 < columns; ++x) {
            int a = vertex(x, z), b = vertex(x + 1, z), c = vertex(x, z + 1), d = vertex(x + 1, z + 1);
            idx.insert(idx.end(), {a, c, b, c, d, b});
        }
}

// How far a chunk's border, drawn every `step` samples, strays from the finest border: the
// heights between two kept samples are where the crack to a finer neighbour opens.
float BorderError(const Grid& g, const std::vector<int>& xs, const std::vector<int>& zs) {
    float worst = 0;
    auto along = [&](const std::vector<int>& coarse, auto point) {
        for (size_t i = 0; i + 1 < coarse.size(); ++i)
            for (int k = coarse[i]; k <= coarse[i + 1]; ++k) {
                // The height a coarse edge has at sample k. With kept heights 0 at k = 0 and 8 at
                // k = 4, the edge passes sample 2 at 4; if the real height there is 7, the error
                // is 3.
                float t = static_cast<float>(k - coarse[i]) / static_cast<float>(coarse[i + 1] - coarse[i]);
                float line = Mathf::Lerp(g.v[point(coarse[i])].y, g.v[point(coarse[i + 1])].y, t);
                worst = std::max(worst, std::abs(line - g.v[point(k)].y));
            }
    };
    const int x0 = xs.front(), x1 = xs.back(), z0 = zs.front(), z1 = zs.back();
    along(xs, [&](int x) { return g.at(x, z0); });
    along(xs, [&](int x) { return g.at(x, z1); });
    along(zs, [&](int z) { return g.at(x0, z); });
    along(zs, [&](int z) { return g.at(x1, z); });
    return worst;
}

// One chunk at one level: the kept samples, their cells and a skirt `depth` metres deep that faces
// out of the chunk on all four sides.
std::shared_ptr<Mesh> ChunkMesh(const Grid& g, const std::vector<int>& xs, const std::vector<int>& zs,
                                float depth) {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    auto copy = [&](int sample) {
        v.push_back(g.v[sample]);
        // Normals come from the whole grid instead of being worked out per chunk, so the lighting
        // matches where two chunks meet.
        n.push_back(g.n[sample]);
        uv.push_back(g.uv[sample]);
    };
    // A skirt vertex: a surface vertex `depth` lower, lit and textured the same.
    auto below = [&](int i) {
        Vector3 p = v[i] - Vector3(0, depth, 0);
        Vector3 normal = n[i];
        Vector2 t = uv[i];
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<int>(v.size()) - 1;
    };
    const int columns = static_cast<int>(xs.size()), rows = static_cast<int>(zs.size());
    // Surface vertices go in first, row by row, so that vertex (x, z) is z * columns + x. The
    // cells and the border lists below count on that; skirt vertices are added after them.
    for (int z : zs)
        for (int x : xs) copy(g.at(x, z));
    std::vector<int> idx;
    AddCells(
        columns, rows, [&](int x, int z) { return z * columns + x; }, idx);

    // Needed only to tell which way is out; its height is dropped again below.
    const Vector3 centre = (g.v[g.at(xs.front(), zs.front())] + g.v[g.at(xs.back(), zs.back())]) * 0.5f;
    auto skirt = [&](const std::vector<int>& border) {  // surface vertex indices along one side
        for (size_t i = 0; i + 1 < border.size(); ++i) {
            int a = border[i], b = border[i + 1];
            // Each segment gets lower vertices of its own, so a vertex inside a border is lowered
            // twice.
            int a2 = below(a), b2 = below(b);
            Vector3 out = (v[a] + v[b]) * 0.5f - centre;
            out.y = 0;
            // South and north both run towards larger x, so this winding can face outwards on only
            // one of them, and likewise for west and east. The test below turns the other round.
            std::array<int, 6> quad{a, b, b2, a, b2, a2};
            // Front faces are the ones whose normal, (p1 - p0) x (p2 - p0), points at the viewer.
            if (Vector3::Dot(Vector3::Cross(v[b] - v[a], v[b2] - v[a]), out) < 0)
                quad = {a, b2, b, a, a2, b2};
            idx.insert(idx.end(), quad.begin(), quad.end());
        }
    };
    // With 3 columns and 3 rows: south 0 1 2, north 6 7 8, west 0 3 6, east 2 5 8.
    std::vector<int> south, north, west, east;
    for (int x = 0; x < columns; ++x) south.push_back(x), north.push_back((rows - 1) * columns + x);
    for (int z = 0; z < rows; ++z) west.push_back(z * columns), east.push_back(z * columns + columns - 1);
    for (const auto* side : {&south, &north, &west, &east}) skirt(*side);

    auto mesh = std::make_shared<Mesh>("Terrain Chunk");
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetUVs(std::move(uv));
    mesh->SetTriangles(std::move(idx));
    // Comes last, as tangents are derived from the positions, normals, uvs and triangles set
    // above.
    mesh->RecalculateTangents();
    return mesh;
}

}  // namespace

std::shared_ptr<Mesh> TerrainMesh::Build(int resolution, const std::vector<float>& heights, Vector3 size,
                                         int maxSamples) {
    auto mesh = std::make_shared<Mesh>("Terrain");
    Grid g;
    // Bad input gives an empty mesh, not null.
    if (!MakeGrid(resolution, heights, size, maxSamples, g)) return mesh;
    std::vector<int> idx;
    idx.reserve(static_cast<size_t>(g.samples - 1) * (g.samples - 1) * 6);
    AddCells(
        g.samples, g.samples, [&](int x, int z) { return g.at(x, z); }, idx);
    mesh->SetVertices(std::move(g.v));
    mesh->SetNormals(std::move(g.n));
    mesh->SetUVs(std::move(g.uv));
    mesh->SetTriangles(std::move(idx));
    mesh->RecalculateTangents();
    return mesh;
}

// Chunks are listed row by row, x running fastest. The last one in a row or column takes what is
// left: 100 cells in chunks of 32 start at 0, 32, 64 and 96, the last being 4 cells wide.
// Neighbours both hold the samples on their common border.
std::vector<TerrainMesh::Chunk> TerrainMesh::BuildChunks(int resolution, const std::vector<float>& heights,
                                                         Vector3 size, int maxSamples, int chunkCells,
                                                         int levels) {
    Grid g;
    if (!MakeGrid(resolution, heights, size, maxSamples, g)) return {};
    chunkCells = std::max(1, chunkCells);
    levels = std::max(1, levels);
    const int cells = g.samples - 1;
    std::vector<Chunk> chunks;
    for (int cz = 0; cz < cells; cz += chunkCells)
        for (int cx = 0; cx < cells; cx += chunkCells) {
            const int x1 = std::min(cells, cx + chunkCells), z1 = std::min(cells, cz + chunkCells);
            // A crack opens where two neighbours' borders part: at most the sum of how far each
            // strays from the finest border, the coarsest level's error twice.
            const int coarsest = 1 << (levels - 1);
            // The 0.5 leaves a skirt even where the borders are straight; an error of 1.25 gives a
            // depth of 3. The levels share this depth, since a fine level may stand next to a
            // coarse one.
            float depth = 0.5f + 2 * BorderError(g, Lines(cx, x1, coarsest), Lines(cz, z1, coarsest));
            Chunk chunk;
            for (int level = 0; level < levels; ++level) {
                // Steps 1, 2, 4 and so on, level 0 being the finest. A step longer than the chunk
                // leaves just its border lines.
                const int step = 1 << level;
                chunk.levels.push_back(ChunkMesh(g, Lines(cx, x1, step), Lines(cz, z1, step), depth));
            }
            chunks.push_back(std::move(chunk));
        }
    return chunks;
}

std::shared_ptr<Texture2D> TerrainMesh::ControlTexture(int width, int height, int layers,
                                                       const std::vector<float>& weights) {
    width = std::max(1, width);
    height = std::max(1, height);
    auto tex = std::make_shared<Texture2D>(width, height);
    tex->name = "Terrain Control";
    // Clamped so that the weights at one edge do not bleed into the opposite one.
    tex->wrapMode = TextureWrapMode::Clamp;
    tex->mipmaps = false;
    if (layers < 1 || weights.size() != static_cast<size_t>(width) * height * layers) {
        Log::Error("Terrain control texture: expected " +
                   std::to_string(width * height * std::max(layers, 0)) + " weights, got " +
                   std::to_string(weights.size()));
        // A wrong count still gives a usable texture: full weight on the first layer everywhere.
        tex->SetPixels(std::vector<Color32>(static_cast<size_t>(width) * height, Color32(255, 0, 0, 0)));
        return tex;
    }
    std::vector<Color32> px(static_cast<size_t>(width) * height);
    for (size_t cell = 0; cell < px.size(); ++cell) {
        float w[4] = {0, 0, 0, 0};
        float total = 0;
        for (int l = 0; l < std::min(layers, 4); ++l) {
            // Weights are stored cell by cell with `layers` values each. Layers past the fourth
            // are skipped, yet still count in the stride: with 6 layers, cell 2 starts at 12.
            // Negative weights count as zero.
            w[l] = std::max(0.0f, weights[cell * layers + l]);
            total += w[l];
        }
        // A cell without any weight shows the first layer, which also avoids dividing by zero.
        if (total <= 0) {
            w[0] = 1;
            total = 1;
        }
        auto ch = [&](float f) {
            // Shares of the total, so the weights need not add up to 1: 1, 1, 2 become 64, 64,
            // 128. Rounding can leave the sum slightly off 255.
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
    // The built-in table holds this name, so Find does not return null here.
    auto m = std::make_shared<Material>(Shader::Find("Nature/Terrain/Splat"));
    m->name = "Terrain";
    m->SetTexture("_Control", std::move(control));
    static const char* names[] = {"_Splat0", "_Splat1", "_Splat2", "_Splat3"};
    // Textures past the fourth are ignored; with fewer, the remaining slots are not set.
    for (size_t i = 0; i < layers.size() && i < 4; ++i) m->SetTexture(names[i], layers[i]);
    m->SetFloat("_Tiling", tiling);
    return m;
}

}  // namespace engine
