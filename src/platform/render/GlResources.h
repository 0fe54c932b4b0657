// The GPU copies of meshes, textures and render targets, made and refreshed lazily at draw time.
// Internal to the renderer.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "platform/render/GpuHandle.h"

namespace engine {

class Mesh;
class Texture;
class Font;
class RenderTexture;

struct GlMesh : GpuHandle {
    ~GlMesh() override;
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    size_t vertexCapacity = 0, indexCapacity = 0;  // bytes
    struct Range {
        GLsizei offset, count;
    };
    std::vector<Range> submeshes;
    bool hasNormals = false, hasUv = false, hasColors = false;
    unsigned generation = 0;
};

struct GlTexture : GpuHandle {
    ~GlTexture() override;
    GLuint id = 0;
    uint64_t version = 0;
    unsigned generation = 0;
};

// A colour texture with a depth texture, as one framebuffer.
struct GlTarget : GpuHandle {
    ~GlTarget() override;
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    unsigned generation = 0;
};

class GlResources {
  public:
    // Uploads when the mesh changed since the last upload; null when the mesh cannot be drawn.
    static GlMesh* Prepare(const Mesh& mesh);
    // Texture name to bind; Texture2D uploads on change, RenderTexture gives its colour.
    static GLuint Prepare(const Texture& texture);
    static GLuint Prepare(const Font& font);
    static GlTarget* Prepare(const RenderTexture& rt);
    // A target owned by the caller (the frame buffer, effect buffers); remade when the size differs.
    static void Resize(GlTarget& target, int width, int height, bool withDepth, bool linear);
};

}  // namespace engine
