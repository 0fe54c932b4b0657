// The forward renderer behind RenderService: draws every camera of a scene into the frame buffer
// or its render texture (sky, opaque geometry, transparent geometry back to front, particles,
// trails, world text), applies a camera's screen effects, then the 2-D layers on top.
// Internal to the renderer; needs a current GL context.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlResources.h"
#include "platform/render/GlShaderSources.h"
#include "platform/render/LODGroup.h"
#include "platform/render/RenderService.h"
#include "platform/render/Shader.h"

namespace engine {

class Camera;
class Scene;
class Material;
class Mesh;
class Renderer;
class GameObject;
class Texture;
class UiDrawList;
class Light;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class Texture2D;

class GlRenderer {
  public:
    explicit GlRenderer(bool gles);
    ~GlRenderer();
    // Compiles every program; false (logged) when one fails.
    bool Init();

    // Draws all enabled cameras of the scene in depth order and the 2-D layers, into the frame
    // target of the given size.
    void RenderFrame(Scene& scene, int width, int height);
    // Draws one camera now into its target texture (or the frame target), as Camera::Render asks.
    void RenderCamera(Camera& camera);

    GlTarget& frame() { return frame_; }
    const FrameStats& stats() const { return stats_; }
    // The main-thread CPU time the whole frame's drawing took, swap included.
    void CountDrawCpu(double ms) { stats_.drawCpuMs = ms; }

  private:
    struct DrawItem {
        const Mesh* mesh = nullptr;
        int submesh = 0;
        const Material* material = nullptr;
        Matrix4x4 model;
        float distance = 0;  // squared, from the camera, for back-to-front order
        int queue = 0;
        bool twoSided = false;
        bool receiveShadows = true;
        GLuint fontTexture = 0;  // world text samples its font's atlas
        Color tint = Color::white();
        std::vector<Matrix4x4> skin;  // bone matrices of a skinned draw (mesh to world), else empty
    };
    struct CameraSetup {
        Matrix4x4 view, proj, viewProj;
        Vector3 position;
        Vector3 right, up, forward;  // world directions of the picture's x and y and the view
        bool orthographic = false;
        float farClip = 1000;
    };
    struct LightSetup {
        Light* sun = nullptr;
        Vector3 toSun{0, 1, 0};
        Vector3 sunColor;
        Vector3 ambient;
        bool shadows = false;
        float shadowStrength = 0;
        Matrix4x4 shadowMatrix;
    };

    void DrawCameraInto(Camera& camera, GlTarget* target, int targetW, int targetH);
    LightSetup DrawScene(Camera& camera, const CameraSetup& cs, int vpX, int vpY, int vpW, int vpH,
                         GLuint fbo);
    void Gather(Camera& camera, const CameraSetup& cs, std::vector<DrawItem>& opaque,
                std::vector<DrawItem>& transparent, std::vector<Renderer*>& shadowCasters);
    Mesh* BuildParticles(const ParticleSystem& ps, const CameraSetup& cs);
    Mesh* BuildTrail(const TrailRenderer& trail, const CameraSetup& cs);
    void ShadowPass(const CameraSetup& cs, const std::vector<Renderer*>& casters, LightSetup& light);
    void SetFrameUniforms(const CameraSetup& cs, const LightSetup& light);
    void Draw(const DrawItem& item, const LightSetup& light);
    void DrawSky(const Material& sky, const CameraSetup& cs, const LightSetup& light);
    void ApplyEffects(Camera& camera, const CameraSetup& cs, const LightSetup& light, GlTarget& scene,
                      GLuint destFbo, int vpX, int vpY, int vpW, int vpH, bool bloom, bool shafts);
    void DrawUi(const UiDrawList& list, int width, int height);
    // Draws the full-screen triangle with the program in use into a rectangle of a framebuffer.
    void FullscreenPass(GLuint destFbo, int x, int y, int w, int h);
    Mesh* Scratch();
    using ScenePrograms = std::array<GlProgram, glsl::kScenePrograms>;
    // Compiles a set of scene programs and points their samplers at the renderer's texture units.
    bool BuildScenePrograms(ScenePrograms& set, bool vertexLight);
    GlProgram& ProgramFor(ShaderProgram p) { return (*scene_)[static_cast<int>(p)]; }
    // The skinned programs for a mesh's bone influences: 0 one bone, 1 two, 2 up to four.
    static int SkinVariant(const Mesh& mesh);
    // Binds the texture (white when null) to a unit; returns its GL name.
    GLuint BindTexture(int unit, const Texture* t);
    void ApplyState(BlendMode blend, bool zWrite, bool cull);

    bool gles_;
    // The scene programs that light per pixel, and the ones that light per vertex (built the first
    // time a camera draws with no pixel lights); `scene_` is the set the camera being drawn uses.
    ScenePrograms pixelLit_, vertexLit_;
    ScenePrograms* scene_ = &pixelLit_;
    bool vertexLitBuilt_ = false;
    std::array<GlProgram, 3> shadowSkinned_;  // one, two and four bones a vertex
    GlProgram shadow_, ui_, copy_, bright_, blur_, sunMask_, radial_;
    GlProgram* current_ = nullptr;
    GLuint emptyVao_ = 0;  // full-screen triangles make their vertices from gl_VertexID
    GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    GlTarget frame_, sceneTarget_, effectA_, effectB_, effectC_, shadowMap_;
    std::vector<std::unique_ptr<Mesh>> scratch_;
    std::vector<Matrix4x4> shadowBones_;  // reused by each skinned shadow caster
    LODSelection lods_;                   // the levels of detail the camera being gathered draws
    size_t scratchUsed_ = 0;
    int depth_ = 0;  // nesting of camera renders (a reflection renders inside another camera)
    RenderPass pass_ = RenderPass::Main;  // the pass the scene draws are counted to
    static constexpr int kMaxNesting = 4;
    bool nestingWarned_ = false;
    FrameStats stats_;
    std::shared_ptr<Texture2D> particleTexture_;
    std::shared_ptr<Material> defaultMaterial_, particleMaterial_, trailMaterial_, textMaterial_;
};

}  // namespace engine
