/*
 * Draws a scene's cameras, lowest depth first, and then the 2-D layers over the picture. For each
 * camera it gathers visible objects into draw items, renders a shadow map if an item takes
 * shadows, clears, draws opaque items, sky and transparent items, and applies any screen effects.
 * Callbacks during gathering may render further cameras, so the current camera, pass, nesting
 * depth and scratch meshes are put back after each one. Init must succeed first: it makes the
 * programs, buffers and default materials that drawing relies on.
 */
#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Bloom.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/GlShaderSources.h"
#include "platform/render/GraphicsState.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Skybox.h"
#include "platform/render/SunShafts.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/UiDraw.h"
#include "platform/render/WillRenderObjectReceiver.h"
#include "platform/render/Window.h"

namespace engine {

namespace {

// Texture units shared by every scene program.
constexpr int kUnitMain = 0, kUnitShadow = 1, kUnitReflection = 2, kUnitControl = 3, kUnitSplat0 = 4;

Vector3 Rgb(Color c) {
    return {c.r, c.g, c.b};
}

// A soft round spot: what particles without a texture of their own look like (smoke, dust).
std::shared_ptr<Texture2D> MakeParticleTexture() {
    const int n = 32;
    auto t = std::make_shared<Texture2D>(n, n);
    t->name = "Default-Particle";
    std::vector<Color32> px(n * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Pixel centres are mapped to -1..1: x = 0 gives -0.97 and x = 31 gives 0.97, so the
            // spot sits in the middle.
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float a = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
            // Squaring softens the fade: halfway out a is 0.5 and the alpha 63 rather than 127.
            // The corners lie further than 1 from the centre and clamp to 0.
            px[y * n + x] = Color32(255, 255, 255, static_cast<uint8_t>(a * a * 255));
        }
    t->SetPixels(std::move(px));
    t->wrapMode = TextureWrapMode::Clamp;
    return t;
}

// The view-projection of the part of the picture `part` covers, stretched to the whole picture:
// its frustum holds what can show there.
Matrix4x4 CullMatrix(const Rect& part, const Matrix4x4& viewProj) {
    const float x0 = Mathf::Clamp01(part.x), x1 = Mathf::Clamp01(part.x + part.width);
    const float y0 = Mathf::Clamp01(part.y), y1 = Mathf::Clamp01(part.y + part.height);
    if (x1 - x0 >= 1 && y1 - y0 >= 1) return viewProj;
    // Normalised picture x0..x1 is clip x from (2 x0 - 1) w to (2 x1 - 1) w; it becomes -w..w.
    const float sx = 1 / std::max(1e-4f, x1 - x0), sy = 1 / std::max(1e-4f, y1 - y0);
    // For the right half, x0 = 0.5 and x1 = 1, the scale is 2 and the shift -1: clip x 0 moves to
    // -w and clip x w stays at w. The floor of 1e-4 above keeps an empty part from dividing by
    // zero.
    Matrix4x4 toPart = Matrix4x4::identity();
    toPart(0, 0) = sx;
    toPart(0, 3) = -(x0 + x1 - 1) * sx;
    toPart(1, 1) = sy;
    toPart(1, 3) = -(y0 + y1 - 1) * sy;
    return toPart * viewProj;
}

// The tag is a typed null pointer that only picks the component type; it is never followed.
bool HasEnabled(const GameObject& go, auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    T* c = go.GetComponent<T>();
    return c && c->enabled();
}

}  // namespace

GlRenderer::GlRenderer(bool gles) : gles_(gles) {}

GlRenderer::~GlRenderer() {
    if (Window::contextGeneration() == 0) return;
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
    if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
    if (uiIbo_) glDeleteBuffers(1, &uiIbo_);
}

bool GlRenderer::BuildScenePrograms(ScenePrograms& set, bool vertexLight) {
    // One label for each slot of the set, in the order glsl::Scene numbers its sources; a new
    // program needs a label here too.
    static const char* labels[] = {"Lit",        "Unlit", "VertexColor", "Sky",           "TerrainSplat",
                                   "Reflective", "Text",  "SkinnedLit",  "SkinnedLitOne", "SkinnedLitTwo"};
    bool ok = true;
    for (int i = 0; i < static_cast<int>(set.size()); ++i) {
        glsl::Source s = glsl::Scene(i, vertexLight);
        // Build stands before `&& ok` so that it runs even after a failure, and one start logs the
        // errors of all the broken programs.
        ok = set[static_cast<size_t>(i)].Build(labels[i], s.vertex, s.fragment, gles_) && ok;
    }
    for (GlProgram& p : set) {
        if (!p.valid()) continue;
        // A sampler's unit is stored in the program, so setting it once lasts. Names a program
        // does not use are ignored, which lets one list serve the whole set.
        p.Use();
        p.Set("u_mainTex", kUnitMain);
        p.Set("u_shadowMap", kUnitShadow);
        p.Set("u_reflectionTex", kUnitReflection);
        p.Set("u_control", kUnitControl);
        p.Set("u_splat0", kUnitSplat0);
        p.Set("u_splat1", kUnitSplat0 + 1);
        p.Set("u_splat2", kUnitSplat0 + 2);
        p.Set("u_splat3", kUnitSplat0 + 3);
    }
    glUseProgram(0);
    // The loop changed GL's program without telling current_; left stale, it could make Draw skip
    // a Use it needs.
    current_ = nullptr;
    return ok;
}

bool GlRenderer::Init() {
    // Only the per-pixel set is built up front. SetFrameUniforms builds the vertex-lit one the
    // first time the quality settings call for it.
    bool ok = BuildScenePrograms(pixelLit_, false);
    auto build = [&](GlProgram& p, const char* label, glsl::Source s) {
        ok = p.Build(label, s.vertex, s.fragment, gles_) && ok;
    };
    build(shadow_, "ShadowDepth", glsl::ShadowDepth());
    // The slots follow SkinVariant's results: 0 for one bone, 1 for two, 2 for up to four.
    build(shadowSkinned_[0], "ShadowDepthSkinnedOne", glsl::ShadowDepthSkinned(1));
    build(shadowSkinned_[1], "ShadowDepthSkinnedTwo", glsl::ShadowDepthSkinned(2));
    build(shadowSkinned_[2], "ShadowDepthSkinned", glsl::ShadowDepthSkinned(4));
    build(ui_, "Ui", glsl::Ui());
    build(copy_, "Copy", glsl::Copy());
    build(bright_, "BrightPass", glsl::BrightPass());
    build(blur_, "Blur", glsl::Blur());
    build(sunMask_, "SunMask", glsl::SunMask());
    build(radial_, "RadialBlur", glsl::RadialBlur());
    if (!ok) return false;

    for (GlProgram* p : {&ui_, &copy_, &bright_, &blur_, &radial_}) {
        p->Use();
        // Setting a name the program lacks does nothing, so both can be set without knowing which
        // one each source uses.
        p->Set("u_tex", 0);
        p->Set("u_source", 0);
    }
    sunMask_.Use();
    sunMask_.Set("u_source", 0);
    sunMask_.Set("u_depth", 1);
    glUseProgram(0);

    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // The vertex array records this binding and the attribute layout below, so uiVao_ has to be
    // bound first and unbound afterwards.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    // A 2-D vertex takes 20 bytes: position in two floats at 0, uv in two floats at 8, and colour
    // in four bytes at 16, scaled to 0..1.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<void*>(0));
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<void*>(8));
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, 20, reinterpret_cast<void*>(16));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(3);
    glEnableVertexAttribArray(4);
    glBindVertexArray(0);

    // What meshes without normals, uvs or colours read: facing up, the texture's corner, white.
    glVertexAttrib3f(1, 0, 1, 0);
    glVertexAttrib4f(2, 1, 0, 0, 1);
    glVertexAttrib2f(3, 0, 0);
    glVertexAttrib4f(4, 1, 1, 1, 1);
    // Unskinned vertices: all on bone 0 with full weight.
    glVertexAttrib4f(5, 0, 0, 0, 0);
    glVertexAttrib4f(6, 1, 0, 0, 0);
    // Equal depths must pass: an extra material draws the same sub-mesh again at the same depth,
    // and the sky lies on the far plane, where the depth buffer was cleared to 1.
    glDepthFunc(GL_LEQUAL);

    particleTexture_ = MakeParticleTexture();
    defaultMaterial_ = std::make_shared<Material>(Shader::Find("Standard"));
    defaultMaterial_->name = "Default-Material";
    particleMaterial_ = std::make_shared<Material>(Shader::Find("Particles/Alpha Blended"));
    particleMaterial_->name = "Default-Particle";
    particleMaterial_->SetMainTexture(particleTexture_);
    trailMaterial_ = std::make_shared<Material>(Shader::Find("Particles/Alpha Blended"));
    trailMaterial_->name = "Default-Trail";
    textMaterial_ = std::make_shared<Material>(Shader::Find("GUI/Text Shader"));
    textMaterial_->name = "Font Material";
    return true;
}

// Picks the smallest skinning program that holds the mesh's bones per vertex: 0 for none or one, 1
// for two, 2 for more. Draw uses the result as an index into kSkinnedPrograms.
int GlRenderer::SkinVariant(const Mesh& mesh) {
    const int n = mesh.boneInfluences();
    return n <= 1 ? 0 : n == 2 ? 1 : 2;
}

// Always leaves a texture of this draw's own on the unit: a null one, or one that yields no GL
// name, becomes white instead of leaving the previous draw's texture in place.
GLuint GlRenderer::BindTexture(int unit, const Texture* t) {
    glActiveTexture(GL_TEXTURE0 + unit);
    GLuint id = GlResources::Prepare(t ? *t : static_cast<const Texture&>(*Texture2D::white()));
    if (id == 0) id = GlResources::Prepare(*Texture2D::white());
    glBindTexture(GL_TEXTURE_2D, id);
    return id;
}

// Sets blending, depth writes and culling in full each time, so no draw depends on what the one
// before it left behind.
void GlRenderer::ApplyState(BlendMode blend, bool zWrite, bool cull) {
    if (blend == BlendMode::Opaque) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        // With alpha 0.25, both modes add a quarter of the new colour; additive keeps all of what
        // is behind, while alpha blending keeps three quarters of it.
        glBlendFunc(GL_SRC_ALPHA, blend == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    }
    glDepthMask(zWrite ? GL_TRUE : GL_FALSE);
    if (cull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Front faces wind clockwise on screen; a mirrored view turns them over.
        glFrontFace(GraphicsState::invertCulling ? GL_CCW : GL_CW);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

// Hands out reusable meshes like a stack. DrawCameraInto notes scratchUsed_ on entry and puts it
// back at the end, so a nested render takes meshes above its outer camera's and then frees them.
// They are held by pointer, so growing the vector does not move those already handed out.
Mesh* GlRenderer::Scratch() {
    if (scratchUsed_ == scratch_.size()) {
        scratch_.push_back(std::make_unique<Mesh>("Scratch"));
        scratch_.back()->MarkDynamic();
    }
    return scratch_[scratchUsed_++].get();
}

void GlRenderer::RenderFrame(Scene& scene, int width, int height) {
    stats_ = {};
    GlResources::Resize(frame_, width, height, true, false);
    // Gather sets the flag again for what it draws, so after the frame it tells whether some
    // camera showed the object.
    for (Renderer* r : scene.FindObjectsOfType<Renderer>()) r->isVisible = false;

    std::vector<Camera*> cams;
    for (Camera* c : Camera::allCameras())
        if (c->isActiveAndEnabled() && c->gameObject()->scene() == &scene) cams.push_back(c);
    // Stable, so cameras of equal depth keep their order in allCameras.
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    // When the first camera drawing into the frame covers all of it and clears it itself (and
    // draws there directly, not through a screen effect's own target), clearing it here as well
    // would only fill every pixel twice.
    Camera* clearer = nullptr;
    for (Camera* c : cams) {
        if (c->targetTexture) continue;
        const Rect& r = c->rect;
        const bool whole = r.x <= 0 && r.y <= 0 && r.x + r.width >= 1 && r.y + r.height >= 1;
        const bool clears =
            c->clearFlags == CameraClearFlags::Skybox || c->clearFlags == CameraClearFlags::SolidColor;
        const GameObject& go = *c->gameObject();
        if (whole && clears && !HasEnabled(go, static_cast<Bloom*>(nullptr)) &&
            !HasEnabled(go, static_cast<SunShafts*>(nullptr)))
            clearer = c;
        // The search ends at the first camera drawing into the frame, whether it qualifies or not:
        // if a later one were left to clear, this one would draw over the last frame's picture and
        // then be wiped out.
        break;
    }
    auto clearFrame = [this] {
        glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
        glViewport(0, 0, frame_.width, frame_.height);
        // glClear obeys both the scissor box and the depth mask, so a leftover of either could
        // leave part of the frame uncleared.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };
    if (!clearer) clearFrame();

    for (Camera* c : cams) {
        // An earlier camera's callbacks may have switched this one off or destroyed its object.
        auto& live = Camera::allCameras();
        // The pointer is looked up before it is followed, and the order of the two tests matters:
        // a destroyed camera may only be compared, never read.
        if (std::find(live.begin(), live.end(), c) == live.end() || !c->isActiveAndEnabled()) {
            if (c == clearer) clearFrame();  // the frame still needs the clear it was to give
            continue;
        }
        RenderCamera(*c);
    }

    const double uiStarted = FrameStatsLog::ThreadCpuSeconds();
    UiDrawList list(width, height);
    UiDraw::Build(list);
    DrawUi(list, width, height);
    stats_.uiCpuMs = (FrameStatsLog::ThreadCpuSeconds() - uiStarted) * 1000;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::RenderCamera(Camera& camera) {
    if (camera.targetTexture) {
        GlTarget* t = GlResources::Prepare(*camera.targetTexture);
        DrawCameraInto(camera, t, t->width, t->height);
        ++camera.targetTexture->renderCount;
    } else {
        // A camera can be rendered by hand before the first RenderFrame has sized the frame; the
        // screen's size serves then.
        if (frame_.width == 0) GlResources::Resize(frame_, Screen::width(), Screen::height(), true, false);
        DrawCameraInto(camera, &frame_, frame_.width, frame_.height);
    }
}

// Draws one camera into its rectangle of a target, and may be entered again from a callback inside
// another camera's render. The early returns come before the depth, pass and current camera
// change, so they have nothing to undo.
void GlRenderer::DrawCameraInto(Camera& camera, GlTarget* target, int tw, int th) {
    if (!target || !camera.gameObject() || !camera.gameObject()->scene()) return;
    const Rect& r = camera.rect;
    float x0 = Mathf::Clamp01(r.x), y0 = Mathf::Clamp01(r.y);
    float x1 = Mathf::Clamp01(r.x + r.width), y1 = Mathf::Clamp01(r.y + r.height);
    int vpX = static_cast<int>(std::lround(x0 * tw)), vpY = static_cast<int>(std::lround(y0 * th));
    // Both edges are rounded and the size is their difference, so neighbouring rectangles share an
    // edge without gap or overlap. At 101 pixels wide, halves split at 0.5 meet at pixel 51 and
    // are 51 and 50 wide.
    int vpW = static_cast<int>(std::lround(x1 * tw)) - vpX,
        vpH = static_cast<int>(std::lround(y1 * th)) - vpY;
    if (vpW <= 0 || vpH <= 0) return;
    // A camera asked to render from inside another camera's render (a mirror) is normal; one that
    // keeps asking from inside its own render would never end.
    if (depth_ >= kMaxNesting) {
        if (!nestingWarned_)
            Log::Error("Camera '" + camera.gameObject()->name + "': renders nested too deep, skipped");
        nestingWarned_ = true;
        return;
    }

    ++depth_;
    ++stats_.cameras;
    const RenderPass outerPass = pass_;
    // Nesting is tested first, so a camera with a render texture still counts as a reflection when
    // it is drawn from inside another.
    pass_ = depth_ > 1             ? RenderPass::Reflection
            : camera.targetTexture ? RenderPass::Texture
                                   : RenderPass::Main;
    Camera* previous = Camera::current();
    size_t scratchMark = scratchUsed_;
    Camera::SetCurrent(&camera);

    CameraSetup cs;
    cs.view = camera.worldToCameraMatrix();
    cs.proj = camera.projectionMatrix();
    cs.viewProj = cs.proj * cs.view;
    Matrix4x4 camToWorld = cs.view.Inverse();
    cs.position = camToWorld.MultiplyPoint3x4(Vector3::zero());
    // The rows of the view matrix are the camera's axes in world space. It looks down its own
    // negative z, hence the minus on forward.
    cs.right = Vector3(cs.view(0, 0), cs.view(0, 1), cs.view(0, 2)).normalized();
    cs.up = Vector3(cs.view(1, 0), cs.view(1, 1), cs.view(1, 2)).normalized();
    cs.forward = -Vector3(cs.view(2, 0), cs.view(2, 1), cs.view(2, 2)).normalized();
    cs.orthographic = camera.orthographic;
    cs.farClip = camera.farClipPlane;

    GameObject& go = *camera.gameObject();
    // Screen effects on the outermost render only: a reflection drawn for a mirror needs none.
    bool bloom = depth_ == 1 && HasEnabled(go, static_cast<Bloom*>(nullptr));
    bool shafts = depth_ == 1 && HasEnabled(go, static_cast<SunShafts*>(nullptr));
    if (bloom || shafts) {
        // This target is only as large as the camera's rectangle, so the scene is drawn at 0, 0
        // and vpX, vpY go to ApplyEffects to place the result.
        GlResources::Resize(sceneTarget_, vpW, vpH, true, true);
        if (camera.clearFlags == CameraClearFlags::Depth || camera.clearFlags == CameraClearFlags::Nothing) {
            // The effect works on the whole picture, including what earlier cameras drew here.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target->fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneTarget_.fbo);
            // Both rectangles have the same size, so each pixel is copied exactly and nearest
            // sampling loses nothing.
            glBlitFramebuffer(vpX, vpY, vpX + vpW, vpY + vpH, 0, 0, vpW, vpH, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        }
        LightSetup light = DrawScene(camera, cs, 0, 0, vpW, vpH, sceneTarget_.fbo);
        ApplyEffects(camera, cs, light, sceneTarget_, target->fbo, vpX, vpY, vpW, vpH, bloom, shafts);
    } else {
        DrawScene(camera, cs, vpX, vpY, vpW, vpH, target->fbo);
    }

    // The outer camera goes on with its own pass and with its scratch meshes, which lie below the
    // mark. GL bindings are not put back: nested renders happen in Gather, and the outer DrawScene
    // binds its own target after that.
    Camera::SetCurrent(previous);
    scratchUsed_ = scratchMark;
    pass_ = outerPass;
    --depth_;
}

// Draws the camera's scene into one rectangle of fbo and returns the light it used, which the
// screen effects need. Gather must come first, since its callbacks may render whole cameras, and
// the shadow pass next; only then is fbo bound, or their drawing could leave another target in
// place.
GlRenderer::LightSetup GlRenderer::DrawScene(Camera& camera, const CameraSetup& cs, int vpX, int vpY, int vpW,
                                             int vpH, GLuint fbo) {
    std::vector<DrawItem> opaque, transparent;
    std::vector<Renderer*> casters;
    Gather(camera, cs, opaque, transparent, casters);

    LightSetup light;
    light.ambient = Rgb(RenderSettings::ambientLight);
    if (Light* sun = Light::sun(); sun && sun->transform()) {
        // The sun shines along its forward axis, so the direction towards it is the opposite one.
        light.toSun = -sun->transform()->forward();
        light.sunColor = Rgb(sun->color) * sun->intensity;
        light.sun = sun;
    }
    // A camera that sees nothing that takes shadows (a minimap's map and markers) needs no shadow map.
    auto receives = [](const DrawItem& item) { return item.receiveShadows; };
    if (std::any_of(opaque.begin(), opaque.end(), receives) ||
        std::any_of(transparent.begin(), transparent.end(), receives))
        ShadowPass(cs, casters, light);

    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(vpX, vpY, vpW, vpH);
    glScissor(vpX, vpY, vpW, vpH);
    // The viewport alone does not limit glClear. Without the scissor box, the right half of a
    // split screen would wipe out the left half when it clears.
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);

    std::shared_ptr<Material> sky;
    if (camera.clearFlags == CameraClearFlags::Skybox) {
        auto* own = camera.gameObject()->GetComponent<Skybox>();
        sky = own && own->enabled() && own->material ? own->material
              : RenderSettings::skybox               ? RenderSettings::skybox
                                                     : RenderSettings::DefaultSky();
    }
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox: {
            // A drawn sky fills every pixel the opaque geometry leaves at the far plane, so the
            // colour needs no clear of its own.
            bool drawn = sky->shader() && sky->shader()->program == ShaderProgram::Sky &&
                         ProgramFor(ShaderProgram::Sky).valid();
            if (!drawn) {
                Color c = sky->color();
                glClearColor(c.r, c.g, c.b, 1);
            }
            glClear(drawn ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // The clear has already painted this sky in a flat colour; dropping the material keeps
            // DrawSky from running below.
            if (!drawn) sky.reset();
            break;
        }
        case CameraClearFlags::SolidColor: {
            Color c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        // Earlier cameras' colours stay, but with depth cleared this camera's objects draw over
        // them however far away they are.
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    SetFrameUniforms(cs, light);
    // Opaque items lay down depth first, so the sky is shaded only where it shows. Transparent
    // items come last because they blend with what is behind them, the sky included.
    for (const DrawItem& item : opaque) Draw(item, light);
    if (sky) DrawSky(*sky, cs, light);
    for (const DrawItem& item : transparent) Draw(item, light);

    glDisable(GL_SCISSOR_TEST);
    // Transparent draws may leave depth writes off and blending on; a later depth clear would then
    // do nothing, and later passes would blend by accident.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return light;
}

// Works in four steps: cull, run callbacks, turn the survivors into draw items, sort. Callbacks
// come after culling so that only objects in view get one, and before the items are built so that
// the items hold what the callbacks changed.
void GlRenderer::Gather(Camera& camera, const CameraSetup& cs, std::vector<DrawItem>& opaque,
                        std::vector<DrawItem>& transparent, std::vector<Renderer*>& casters) {
    // Timed in two parts, around the callbacks: a mirror's render inside them counts on its own.
    double started = FrameStatsLog::ThreadCpuSeconds();
    Scene& scene = *camera.gameObject()->scene();
    uint32_t mask = camera.cullingMask;
    auto inMask = [mask](const GameObject& go) {
        // The range is tested first because shifting a 32-bit value by a negative count, or by 32
        // or more, is undefined.
        return go.layer >= 0 && go.layer < 32 && (mask >> go.layer) & 1u;
    };
    Frustum frustum(CullMatrix(camera.cullRect, cs.viewProj));
    // Runs before the loop asks Draws and CastsShadow. proj(1, 1) is the vertical scale of the
    // projection, for a perspective camera 1 / tan of half the field of view.
    lods_.Select(scene, cs.position, cs.proj(1, 1), cs.orthographic, camera.lodBias);

    std::vector<Renderer*> visible;
    for (Renderer* r : scene.FindObjectsOfType<Renderer>()) {
        if (!r->enabled()) continue;
        auto* mr = dynamic_cast<MeshRenderer*>(r);
        if (!inMask(*r->gameObject())) continue;
        // What the camera leaves out casts no shadow into its picture either (the minimap's markers).
        if (r->castShadows && (mr || dynamic_cast<SkinnedMeshRenderer*>(r)) && lods_.CastsShadow(r))
            casters.push_back(r);
        // The tests from here on decide only what is drawn. Casters were taken before them, since
        // an object outside the view can still throw its shadow into it.
        if (!lods_.Draws(r)) continue;
        Bounds b = r->worldBounds();
        if (b.extents == Vector3::zero() && !mr) continue;  // an empty trail or text
        if (!frustum.Overlaps(b)) continue;
        // A cullDistance of 0 sets no limit. With 100 and a scale of 0.5 the object goes beyond
        // 50, compared as squares (2500) to spare a root.
        const float reach = r->cullDistance * camera.cullDistanceScale;
        if (r->cullDistance > 0 && b.SqrDistance(cs.position) > reach * reach) continue;
        visible.push_back(r);
    }

    // Objects about to be drawn get their callback first (a mirror renders its reflection here,
    // before this camera binds its own target).
    stats_.gatherCpuMs += (FrameStatsLog::ThreadCpuSeconds() - started) * 1000;
    std::vector<GameObject*> notified;
    for (Renderer* r : visible) {
        GameObject* go = r->gameObject();
        // An object with several renderers in view still gets its callbacks once per camera
        // render.
        if (std::find(notified.begin(), notified.end(), go) != notified.end()) continue;
        notified.push_back(go);
        for (auto* receiver : go->GetComponents<WillRenderObjectReceiver>()) {
            // Set before each call, so a receiver sees this camera as current whatever an earlier
            // receiver did.
            Camera::SetCurrent(&camera);
            receiver->OnWillRenderObject();
        }
    }
    Camera::SetCurrent(&camera);
    started = FrameStatsLog::ThreadCpuSeconds();

    auto push = [&](DrawItem item, const Bounds& b) {
        // Squared distances sort in the same order as plain ones; the bounds' centre stands for
        // the whole object.
        item.distance = (b.center - cs.position).sqrMagnitude();
        item.queue = item.material->renderQueue();
        (item.material->isTransparent() ? transparent : opaque).push_back(std::move(item));
    };

    for (Renderer* r : visible) {
        // Tested again because a callback may have switched the object off since culling. The
        // bounds below are read again too, in case it moved.
        if (!r->enabled() || !r->gameObject()->activeInHierarchy()) continue;
        r->isVisible = true;
        Transform* t = r->transform();
        Bounds b = r->worldBounds();
        if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
            auto* mf = mr->GetComponent<MeshFilter>();
            if (!mf || !mf->sharedMesh || mf->sharedMesh->vertexCount() == 0) continue;
            const auto& mats = mr->sharedMaterials;
            int subs = mf->sharedMesh->subMeshCount();
            // One draw per material; extra materials draw the last sub-mesh again.
            int draws = mats.empty() ? subs : static_cast<int>(mats.size());
            // 2 sub-meshes with 3 materials draw sub-meshes 0, 1 and 1; 3 sub-meshes with 1
            // material draw only sub-mesh 0. An empty material slot gets the default material.
            for (int i = 0; i < draws; ++i) {
                DrawItem item;
                // A plain pointer is enough: the mesh filter holds the mesh, and this camera's
                // callbacks have already run.
                item.mesh = mf->sharedMesh.get();
                item.submesh = std::min(i, subs - 1);
                item.material =
                    (i < static_cast<int>(mats.size()) && mats[i]) ? mats[i].get() : defaultMaterial_.get();
                item.model = t->localToWorldMatrix();
                item.receiveShadows = mr->receiveShadows;
                push(item, b);
            }
        } else if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(r)) {
            const Mesh* mesh = skinned->sharedMesh.get();
            if (!mesh || mesh->vertexCount() == 0) continue;
            DrawItem base;
            // The bone matrices are worked out once per object and copied with base into each
            // sub-mesh's item.
            skinned->BoneMatrices(base.skin);
            base.mesh = mesh;
            base.model = t->localToWorldMatrix();
            base.receiveShadows = skinned->receiveShadows;
            const auto& mats = skinned->sharedMaterials;
            int subs = mesh->subMeshCount();
            int draws = mats.empty() ? subs : static_cast<int>(mats.size());
            for (int i = 0; i < draws; ++i) {
                DrawItem item = base;
                item.submesh = std::min(i, subs - 1);
                item.material =
                    (i < static_cast<int>(mats.size()) && mats[i]) ? mats[i].get() : defaultMaterial_.get();
                push(std::move(item), b);
            }
        } else if (auto* text = dynamic_cast<TextMesh*>(r)) {
            auto font = text->fontOrDefault();
            const Mesh& m = text->mesh();
            if (!font || m.vertexCount() == 0) continue;
            DrawItem item;
            item.mesh = &m;
            auto mat = text->sharedMaterial();
            // A material whose shader is not the text program is passed over for the built-in one,
            // since these items bring the font's own texture.
            item.material = mat && mat->shader() && mat->shader()->program == ShaderProgram::Text
                                ? mat.get()
                                : textMaterial_.get();
            item.fontTexture = GlResources::Prepare(*font);
            item.tint = text->color;
            item.model = t->localToWorldMatrix();
            item.twoSided = true;
            push(item, b);
        } else if (auto* trail = dynamic_cast<TrailRenderer*>(r)) {
            Mesh* m = BuildTrail(*trail, cs);
            if (!m) continue;
            DrawItem item;
            item.mesh = m;
            auto mat = trail->sharedMaterial();
            item.material = mat ? mat.get() : trailMaterial_.get();
            item.twoSided = true;
            // Trails and particles take no shadows, so a view holding nothing else needs no shadow
            // map.
            item.receiveShadows = false;
            push(item, b);
        }
    }

    // Particle systems get a walk of their own: the layer mask and the frustum apply, but they
    // have no callback and no cull distance here.
    for (ParticleSystem* ps : scene.FindObjectsOfType<ParticleSystem>()) {
        if (!ps->enabled() || ps->particleCount() == 0 || !inMask(*ps->gameObject())) continue;
        Bounds b = ps->worldBounds();
        if (!frustum.Overlaps(b)) continue;
        // Built only after the frustum test, so a system out of view costs no mesh.
        Mesh* m = BuildParticles(*ps, cs);
        DrawItem item;
        item.mesh = m;
        item.material = ps->material ? ps->material.get() : particleMaterial_.get();
        item.twoSided = true;
        item.receiveShadows = false;
        push(item, b);
    }

    // Within a queue, items are grouped by program and then by material to save state changes. The
    // order of material pointers means nothing beyond keeping equal ones together. Nearer items go
    // first, so pixels hidden behind them fail the depth test.
    std::stable_sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        auto pa = a.material->shader() ? static_cast<int>(a.material->shader()->program) : 0;
        auto pb = b.material->shader() ? static_cast<int>(b.material->shader()->program) : 0;
        if (pa != pb) return pa < pb;
        if (a.material != b.material) return a.material < b.material;
        return a.distance < b.distance;
    });
    // Farthest first, so each item blends over what is behind it. Sub-meshes of one object have
    // the same distance, and the stable sort keeps them in the order they were gathered.
    std::stable_sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.distance > b.distance;
    });
    stats_.gatherCpuMs += (FrameStatsLog::ThreadCpuSeconds() - started) * 1000;
}

// Gives the scene programs this camera's matrices, light and fog, and picks the set that Draw uses
// through scene_. It has to run after Gather, because a nested render leaves its own camera's
// values in the same programs.
void GlRenderer::SetFrameUniforms(const CameraSetup& cs, const LightSetup& light) {
    int fogMode = 0;
    if (RenderSettings::fog)
        fogMode = RenderSettings::fogMode == FogMode::Linear        ? 1
                  : RenderSettings::fogMode == FogMode::Exponential ? 2
                                                                    : 3;
    Vector4 fog(static_cast<float>(fogMode), RenderSettings::fogDensity, RenderSettings::fogStartDistance,
                RenderSettings::fogEndDistance);
    const bool perPixel = QualitySettings::pixelLightCount() > 0;
    if (!perPixel && !vertexLitBuilt_) {
        // Set before building, so a failed build is not tried again every frame; Draw skips the
        // programs that are not valid.
        vertexLitBuilt_ = true;
        BuildScenePrograms(vertexLit_, true);
    }
    scene_ = perPixel ? &pixelLit_ : &vertexLit_;
    for (int i = 0; i < static_cast<int>(scene_->size()); ++i) {
        // The sky's program has its uniforms set by DrawSky, just before its one draw.
        if (i == static_cast<int>(ShaderProgram::Sky)) continue;
        GlProgram& p = (*scene_)[static_cast<size_t>(i)];
        p.Use();
        p.Set("u_viewProj", cs.viewProj);
        p.Set("u_cameraPos", cs.position);
        p.Set("u_sunDir", light.toSun.normalized());
        p.Set("u_sunColor", light.sunColor);
        p.Set("u_ambient", light.ambient);
        p.Set("u_perPixel", perPixel ? 1 : 0);
        p.Set("u_shadowStrength", light.shadowStrength);
        p.Set("u_shadowMatrix", light.shadowMatrix);
        p.Set("u_fogColor", RenderSettings::fogColor);
        p.Set("u_fogParams", fog);
    }
    glActiveTexture(GL_TEXTURE0 + kUnitShadow);
    // Without a shadow map the unit is emptied, and Draw sets u_shadows to 0 to match.
    glBindTexture(GL_TEXTURE_2D, light.shadows ? shadowMap_.depth : 0);
    // The loop above left its last program in use, so the first Draw has to call Use itself.
    current_ = nullptr;
}

// Draws one item and counts it. An item whose program did not build, whose mesh has no GL form, or
// whose index range is empty is skipped and not counted. SetFrameUniforms must have run for this
// camera, since it chooses scene_.
void GlRenderer::Draw(const DrawItem& item, const LightSetup& light) {
    const Material& mat = *item.material;
    std::shared_ptr<Shader> shader = mat.shader() ? mat.shader() : defaultMaterial_->shader();
    // Only Lit has skinned versions. A skinned mesh with any other shader is drawn by its model
    // matrix, without its bones.
    bool skinned = !item.skin.empty() && shader->program == ShaderProgram::Lit;
    static constexpr int kSkinnedPrograms[] = {glsl::kSkinnedOneBone, glsl::kSkinnedTwoBones,
                                               static_cast<int>(ShaderProgram::SkinnedLit)};
    GlProgram& prog = skinned ? (*scene_)[static_cast<size_t>(kSkinnedPrograms[SkinVariant(*item.mesh)])]
                              : ProgramFor(shader->program);
    // A mesh with a sky material is skipped as well, because only DrawSky fills in that program's
    // uniforms.
    if (!prog.valid() || shader->program == ShaderProgram::Sky) return;
    GlMesh* gm = GlResources::Prepare(*item.mesh);
    if (!gm || item.submesh >= static_cast<int>(gm->submeshes.size())) return;
    const GlMesh::Range& range = gm->submeshes[item.submesh];
    if (range.count == 0) return;

    if (current_ != &prog) {
        prog.Use();
        current_ = &prog;
    }
    // Skinned vertices come out of the bone matrices in world space already.
    const Matrix4x4& model = skinned ? Matrix4x4::identity() : item.model;
    prog.Set("u_model", model);
    // The inverse transpose keeps normals at right angles to the surface under uneven scale:
    // stretching by 2 along x halves the normal's x.
    prog.Set("u_normalMatrix", model.Inverse().Transposed());
    if (skinned) prog.Set("u_bones", item.skin.data(), static_cast<int>(item.skin.size()));
    Color c = mat.color() * item.tint;
    prog.Set("u_color", c);
    Vector4 st = mat.GetVector("_MainTex_ST");
    // A scale of zero would squeeze the whole texture into one point, so it is read as unset:
    // tiling 1, offset 0.
    if (st.x == 0 && st.y == 0) st = {1, 1, 0, 0};
    prog.Set("u_mainTexST", st);
    prog.Set("u_shadows", light.shadows && item.receiveShadows ? 1 : 0);

    // The font's texture is already a GL name, so it is bound directly and takes the place of the
    // material's own texture.
    if (item.fontTexture) {
        glActiveTexture(GL_TEXTURE0 + kUnitMain);
        glBindTexture(GL_TEXTURE_2D, item.fontTexture);
    } else {
        BindTexture(kUnitMain, mat.mainTexture().get());
    }
    if (shader->program == ShaderProgram::Reflective) {
        BindTexture(kUnitReflection, mat.GetTexture("_ReflectionTex").get());
        prog.Set("u_reflectivity", mat.GetFloat("_Reflectivity"));
    } else if (shader->program == ShaderProgram::TerrainSplat) {
        BindTexture(kUnitControl, mat.GetTexture("_Control").get());
        static const char* splats[] = {"_Splat0", "_Splat1", "_Splat2", "_Splat3"};
        for (int i = 0; i < 4; ++i) BindTexture(kUnitSplat0 + i, mat.GetTexture(splats[i]).get());
        prog.Set("u_tiling", mat.GetFloat("_Tiling"));
    }
    ApplyState(shader->blend, shader->zWrite, !(item.twoSided || shader->cull == CullMode::Off));
    glBindVertexArray(gm->vao);
    // range.offset counts indices while GL wants bytes: with 4-byte indices, offset 300 becomes
    // byte 1200.
    glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                   // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes the index offset as a pointer
                   reinterpret_cast<void*>(static_cast<uintptr_t>(range.offset) * sizeof(uint32_t)));
    stats_.Count(pass_, range.count / 3);
}

// Covers the picture with a single triangle. Its corners come from no vertex buffer, only from the
// vertex shader, but GL still wants a vertex array bound, hence emptyVao_.
void GlRenderer::DrawSky(const Material& sky, const CameraSetup& cs, const LightSetup& light) {
    GlProgram& p = ProgramFor(ShaderProgram::Sky);
    if (!p.valid()) return;
    p.Use();
    // Keeps the cache in step, so the transparent items drawn next switch back to their own
    // programs.
    current_ = &p;
    p.Set("u_invViewProj", cs.viewProj.Inverse());
    p.Set("u_cameraPos", cs.position);
    p.Set("u_cameraForward", cs.forward);
    p.Set("u_orthographic", cs.orthographic ? 1 : 0);
    p.Set("u_skyColor", sky.GetColor("_SkyColor"));
    p.Set("u_horizonColor", sky.GetColor("_HorizonColor"));
    p.Set("u_groundColor", sky.GetColor("_GroundColor"));
    p.Set("u_sunDir", light.toSun.normalized());
    p.Set("u_sunColor", light.sun ? light.sunColor : Vector3::zero());
    p.Set("u_sunSize", sky.GetFloat("_SunSize"));
    p.Set("u_exponent", sky.GetFloat("_Exponent"));
    // Depth testing stays on, so the sky appears only where nothing nearer was drawn; it writes no
    // depth, so transparent items are still tested against the opaque geometry alone.
    ApplyState(BlendMode::Opaque, false, false);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats_.Count(pass_, 1);
}

}  // namespace engine
