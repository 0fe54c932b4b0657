/*
 * Turns meshes, textures, fonts and render textures into OpenGL objects, and keeps each result in
 * a handle slot on the object it was made from. A Prepare call looks into that slot, replaces what
 * belongs to an earlier GL context, uploads when the stored version shows old or no data, and
 * hands back what the draw call needs. The context generation ties this together: a handle records
 * it when its GL names are made, and the destructors compare it before deleting. The calls create
 * and bind GL objects, so they need a current context on the calling thread.
 */
#include "platform/render/GlResources.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "platform/render/Window.h"

namespace engine {

// GL names mean something only in the context that made them. After the context is replaced, the
// same numbers may belong to new objects, so deleting them here would destroy someone else's
// buffers. Generation 0 marks a handle that never received names.
GlMesh::~GlMesh() {
    if (generation == 0 || generation != Window::contextGeneration()) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
}

GlTexture::~GlTexture() {
    if (generation != 0 && generation == Window::contextGeneration()) glDeleteTextures(1, &id);
}

GlTarget::~GlTarget() {
    if (generation == 0 || generation != Window::contextGeneration()) return;
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &color);
    glDeleteTextures(1, &depth);
}

namespace {

// Interleaved layout: position, normal, tangent, uv, colour, then four bone indices and four
// weights as bytes (12 + 12 + 16 + 8 + 4 + 4 + 4 = 60 bytes).
constexpr size_t kStride = 60;

}  // namespace

// Finds or creates the handle, then rebuilds the whole interleaved buffer when the version
// differs. An empty submesh list on an up-to-date handle records that this version was rejected,
// so later calls return null at once.
GlMesh* GlResources::Prepare(const Mesh& mesh) {
    auto& slot = mesh.gpu();
    auto* gm = dynamic_cast<GlMesh*>(slot.get());
    // Resetting a handle from an old context frees only the C++ object, because its destructor
    // sees the generation mismatch and leaves GL alone.
    if (gm && gm->generation != Window::contextGeneration()) {
        slot.reset();
        gm = nullptr;
    }
    if (gm && gm->version == mesh.version()) return gm->submeshes.empty() ? nullptr : gm;
    if (!gm) {
        auto fresh = std::make_unique<GlMesh>();
        fresh->generation = Window::contextGeneration();
        glGenVertexArrays(1, &fresh->vao);
        glGenBuffers(1, &fresh->vbo);
        glGenBuffers(1, &fresh->ibo);
        // The vertex array object remembers the element buffer bound while it is current, and each
        // attribute pointer remembers the array buffer bound when it is set. Both buffers must
        // therefore be bound before the pointers are described. Later uploads keep the same buffer
        // names, so this layout is set up once.
        glBindVertexArray(fresh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, fresh->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ibo);
        auto attr = [](GLuint loc, GLint n, GLenum type, GLboolean norm, size_t offset) {
            // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes the attribute offset as a pointer
            glVertexAttribPointer(loc, n, type, norm, kStride, reinterpret_cast<void*>(offset));
        };
        attr(0, 3, GL_FLOAT, GL_FALSE, 0);
        attr(1, 3, GL_FLOAT, GL_FALSE, 12);
        attr(2, 4, GL_FLOAT, GL_FALSE, 24);
        attr(3, 2, GL_FLOAT, GL_FALSE, 40);
        // Colour bytes are normalised, so 255 reaches the shader as 1.0. Bone indices below are
        // not, so index 7 arrives as 7.0 and can select a matrix. Weights are normalised again.
        attr(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, 48);
        attr(5, 4, GL_UNSIGNED_BYTE, GL_FALSE, 52);
        attr(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, 56);
        // Position is the one array a drawable mesh must have. The other attributes are switched
        // on or off after each upload.
        glEnableVertexAttribArray(0);
        glBindVertexArray(0);
        // Take the raw pointer before the move, which leaves fresh empty.
        gm = fresh.get();
        slot = std::move(fresh);
    }
    // The version is stored and the old ranges dropped before validation, so a bad mesh is logged
    // once per version and not at every draw.
    gm->version = mesh.version();
    gm->submeshes.clear();
    std::string problem;
    if (!mesh.IsValid(&problem)) {
        Log::Error("Mesh '" + mesh.name + "' not drawn: bad " + problem);
        return nullptr;
    }
    size_t n = mesh.vertices().size();
    if (n == 0) return nullptr;
    // An optional array counts as present only when it has one entry per vertex; any other length
    // is treated as missing.
    gm->hasNormals = mesh.normals().size() == n;
    gm->hasUv = mesh.uv().size() == n;
    gm->hasColors = mesh.colors32().size() == n;
    bool hasTangents = mesh.tangents().size() == n;
    bool hasSkin = mesh.boneWeights().size() == n;
    std::vector<unsigned char> data(n * kStride, 0);
    for (size_t i = 0; i < n; ++i) {
        // Vertex i starts at i * 60, so the colour of vertex 2 is written at byte 120 + 48 = 168.
        // The copies below rely on the source elements being tightly packed, and slots of missing
        // arrays stay zero.
        unsigned char* p = data.data() + i * kStride;
        std::memcpy(p, &mesh.vertices()[i], 12);
        if (gm->hasNormals) std::memcpy(p + 12, &mesh.normals()[i], 12);
        if (hasTangents) std::memcpy(p + 24, &mesh.tangents()[i], 16);
        if (gm->hasUv) std::memcpy(p + 40, &mesh.uv()[i], 8);
        if (gm->hasColors) std::memcpy(p + 48, &mesh.colors32()[i], 4);
        if (hasSkin) {
            const BoneWeight& w = mesh.boneWeights()[i];
            const int index[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
            const float weight[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
            for (int k = 0; k < 4; ++k) {
                // Indices and weights are squeezed into bytes, hence the clamps. Rounding can
                // shift the sum: four weights of 0.25 become 64 each, 256 in all instead of 255.
                // The shader builds that blend several bones divide by the total, which evens this
                // out.
                p[52 + k] = static_cast<unsigned char>(std::clamp(index[k], 0, 255));
                p[56 + k] =
                    static_cast<unsigned char>(std::lround(std::clamp(weight[k], 0.0f, 1.0f) * 255.0f));
            }
        }
    }
    std::vector<uint32_t> indices;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& tri = mesh.GetTriangles(s);
        // The offset counts indices, not bytes. Submeshes of 6 and 3 indices give the ranges {0,
        // 6} and {6, 3} in one shared index buffer.
        gm->submeshes.push_back({static_cast<GLsizei>(indices.size()), static_cast<GLsizei>(tri.size())});
        indices.insert(indices.end(), tri.begin(), tri.end());
    }
    GLenum usage = mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // Binding the vertex array also brings back its index buffer, which the element uploads below
    // write to. The array buffer binding is not part of that state, so it is bound separately.
    glBindVertexArray(gm->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gm->vbo);
    // Dynamic meshes keep their buffer when the new data fits (no reallocation every frame).
    if (mesh.isDynamic() && data.size() <= gm->vertexCapacity) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(data.size()), data.data());
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size()), data.data(), usage);
        // Capacity is the size of the last full allocation, not of the current data. A dynamic
        // mesh of 100 vertices allocates 6000 bytes; 80 vertices then reuse them, and 120 (7200
        // bytes) allocate anew.
        gm->vertexCapacity = data.size();
    }
    size_t ibytes = indices.size() * sizeof(uint32_t);
    if (mesh.isDynamic() && ibytes <= gm->indexCapacity) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), indices.data());
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), indices.data(), usage);
        gm->indexCapacity = ibytes;
    }
    // Missing arrays read the constant attribute values the renderer sets before drawing.
    auto toggle = [](GLuint loc, bool on) {
        on ? glEnableVertexAttribArray(loc) : glDisableVertexAttribArray(loc);
    };
    // A new version may gain or lose arrays, so each flag is set both ways. The switches are
    // stored in the vertex array, which must still be bound here.
    toggle(1, gm->hasNormals);
    toggle(2, hasTangents);
    toggle(3, gm->hasUv);
    toggle(4, gm->hasColors);
    toggle(5, hasSkin);
    toggle(6, hasSkin);
    // Unbind so that a later element buffer bind elsewhere cannot alter this mesh's vertex array.
    glBindVertexArray(0);
    return gm;
}

namespace {

// Acts on the texture currently bound to GL_TEXTURE_2D. Pass hasMips only when the lower levels
// exist: with a mipmap filter, a texture lacking them is incomplete and does not sample its image.
// Wrap modes other than Repeat clamp.
void ApplySampling(const Texture& t, bool hasMips) {
    GLint wrap = t.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    bool linear = t.filterMode == FilterMode::Bilinear;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    hasMips ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                            : (linear ? GL_LINEAR : GL_NEAREST));
}

// Returns a handle valid in the current context, creating one if the slot is empty, stale or holds
// another type. A new handle has version 0, which callers read as nothing uploaded yet.
GlTexture* TextureSlot(std::unique_ptr<GpuHandle>& slot) {
    auto* gt = dynamic_cast<GlTexture*>(slot.get());
    if (gt && gt->generation != Window::contextGeneration()) {
        slot.reset();
        gt = nullptr;
    }
    if (!gt) {
        auto fresh = std::make_unique<GlTexture>();
        fresh->generation = Window::contextGeneration();
        glGenTextures(1, &fresh->id);
        gt = fresh.get();
        slot = std::move(fresh);
    }
    return gt;
}

}  // namespace

// Tells the kinds of texture apart at run time; one that is neither kind yields 0, which is no
// texture. The Texture2D path leaves its texture bound on the active unit, while the render
// texture path does not.
GLuint GlResources::Prepare(const Texture& texture) {
    if (auto* rt = dynamic_cast<const RenderTexture*>(&texture)) {
        GlTarget* t = Prepare(*rt);
        return t ? t->color : 0;
    }
    auto* t2 = dynamic_cast<const Texture2D*>(&texture);
    if (!t2) return 0;
    GlTexture* gt = TextureSlot(texture.gpu());
    glBindTexture(GL_TEXTURE_2D, gt->id);
    if (gt->version != t2->version()) {
        gt->version = t2->version();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->width(), t2->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t2->pixels().data());
        // A texture of one colour reads the same through any filter; read nearest, without mip
        // levels, it costs a software rasterizer one fetch a pixel instead of eight and a level
        // choice (the plain white that untextured materials sample is one).
        const auto& px = t2->pixels();
        // With no pixels the test is true and front() is never called.
        const bool uniform =
            std::all_of(px.begin(), px.end(), [&](const Color32& c) { return c == px.front(); });
        if (uniform) {
            // This call matters for the wrap mode; its filters are overwritten by the next two
            // lines.
            ApplySampling(*t2, false);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        } else {
            // The levels are computed from level 0, so this has to follow the upload.
            if (t2->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
            ApplySampling(*t2, t2->mipmaps);
        }
    }
    return gt->id;
}

// The atlas is uploaded once per context: version moves from 0 to 1 and is not compared with
// anything in the font. The single red channel holds the coverage that the text shader reads.
GLuint GlResources::Prepare(const Font& font) {
    GlTexture* gt = TextureSlot(font.gpu());
    glBindTexture(GL_TEXTURE_2D, gt->id);
    if (gt->version == 0) {
        gt->version = 1;
        // Rows are one byte per pixel and unpadded. With alignment 4, GL would read a 10-pixel row
        // as 12 bytes, slanting the glyphs and running past the end of the data. The usual 4 is
        // put back afterwards.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED,
                     GL_UNSIGNED_BYTE, font.atlas().data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return gt->id;
}

void GlResources::Resize(GlTarget& t, int width, int height, bool withDepth, bool linear) {
    // A framebuffer attachment of zero width or height is incomplete, so a collapsed window still
    // gets one pixel.
    width = std::max(1, width);
    height = std::max(1, height);
    // Here fresh means that the names are unset or from an earlier context. They are then
    // forgotten without being deleted.
    bool fresh = t.generation != Window::contextGeneration();
    if (!fresh && t.fbo && t.width == width && t.height == height && (t.depth != 0) == withDepth) return;
    if (!fresh && t.fbo) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        if (t.depth) glDeleteTextures(1, &t.depth);
    }
    t.fbo = t.color = t.depth = 0;
    t.generation = Window::contextGeneration();
    // Targets are made lazily in the middle of a camera's drawing (a material samples a render
    // texture nobody drew yet): leave the caller's framebuffer and texture bound as they were.
    GLint previousFbo = 0, previousTexture = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    t.width = width;
    t.height = height;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    // No data is passed, so the contents are undefined until something clears or draws the target.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (withDepth) {
        // Depth is a texture rather than a renderbuffer so that shaders can sample it. It is read
        // unfiltered, since blending depths across an edge would give a distance where nothing
        // lies.
        glGenTextures(1, &t.depth);
        glBindTexture(GL_TEXTURE_2D, t.depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
    }
    // Checked while the new framebuffer is still bound. A failure is only logged and the target is
    // kept, so calls with the same size do not repeat the message.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("Render target " + std::to_string(width) + "x" + std::to_string(height) +
                   " is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
}

// Needs no generation check of its own, because Resize remakes a stale target inside the same
// handle. A depth of 0 bits gives a target without a depth texture.
GlTarget* GlResources::Prepare(const RenderTexture& rt) {
    auto& slot = rt.gpu();
    auto* t = dynamic_cast<GlTarget*>(slot.get());
    if (!t) {
        auto fresh = std::make_unique<GlTarget>();
        t = fresh.get();
        slot = std::move(fresh);
    }
    Resize(*t, rt.width(), rt.height(), rt.depth() > 0, rt.filterMode == FilterMode::Bilinear);
    return t;
}

}  // namespace engine
