// The renderer's passes around a camera's scene: the sun's shadow map, screen effects and the
// 2-D layers.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Bloom.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SunShafts.h"
#include "platform/render/Texture2D.h"
#include "platform/render/UiDraw.h"

namespace engine {

namespace {

// Whether every material of the renderer draws front faces only.
bool OneSided(const Renderer& r) {
    // Null materials and materials without a shader count as one-sided, and so does an empty list.
    for (const auto& m : r.sharedMaterials)
        if (m && m->shader() && m->shader()->cull == CullMode::Off) return false;
    return true;
}

}  // namespace

// Draws the casters' depth as the sun sees it into shadowMap_ and hands the result over through
// light. The strength and matrix are written only at the end, so they mean something only when
// light.shadows is true; each early return leaves it false.
void GlRenderer::ShadowPass(const CameraSetup& cs, const std::vector<Renderer*>& casters, LightSetup& light) {
    light.shadows = false;
    const QualityLevel& q = QualitySettings::current();
    if (!q.shadows || QualitySettings::pixelLightCount() <= 0 || !light.sun ||
        light.sun->shadows == LightShadows::None)
        return;
    // The distance never exceeds the camera's far clip unless that is below 1, so no map
    // resolution is spent on ground the camera cannot show.
    int res = std::max(64, q.shadowResolution);
    float dist = std::max(1.0f, std::min(q.shadowDistance, cs.farClip));
    GlResources::Resize(shadowMap_, res, res, true, false);
    // The scene's shaders read the map through a comparing sampler: each read tests the four
    // nearest depths against the pixel's and filters the outcomes.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.depth);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    // A box around the part of the view nearest the camera, seen from the sun.
    float radius = dist * 0.5f;
    // The box is centred half the distance ahead of the camera. With dist 100 the radius is 50 and
    // the box is 100 wide. The sun's viewpoint sits 200 before the centre and the far plane 300
    // from it, so casters well outside the view on the sun's side can still throw shadows into it.
    Vector3 centre = cs.position + cs.forward * radius;
    Quaternion rot = light.sun->transform()->rotation();
    Vector3 sunFwd = -light.toSun;
    float back = dist * 2.0f;
    // The inverse takes world points into the sun's own space, where forward is +z. The scale then
    // flips z, since the projection looks along -z.
    Matrix4x4 lightView =
        Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::TRS(centre - sunFwd * back, rot, Vector3::one()).Inverse();
    Matrix4x4 lightProj = Matrix4x4::Ortho(-radius, radius, -radius, radius, 0.1f, back + radius * 2.0f);
    Matrix4x4 lightViewProj = lightProj * lightView;
    Frustum box(lightViewProj);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap_.fbo);
    glViewport(0, 0, res, res);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    // glClear obeys the depth mask, so depth writes must be on before the clear or the map would
    // keep its old contents.
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // The sun's view winds front faces clockwise, as a camera's does (a mirror's camera does not
    // turn the sun's view over).
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    bool culling = false;
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the sun, more on steep slopes, so that a lit
    // surface does not shadow itself through rounding.
    glPolygonOffset(2.0f, 4.0f);
    GlProgram* inUse = nullptr;
    // Binds a program only when it differs from the last one. Uniforms belong to their program, so
    // the sun's matrix is set again at each switch.
    auto use = [&](GlProgram& p) {
        if (inUse == &p) return;
        p.Use();
        p.Set("u_viewProj", lightViewProj);
        inUse = &p;
    };
    for (Renderer* r : casters) {
        auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(r);
        const Mesh* mesh = nullptr;
        if (skinned) {
            mesh = skinned->sharedMesh.get();
        } else if (auto* mf = r->GetComponent<MeshFilter>()) {
            mesh = mf->sharedMesh.get();
        }
        if (!mesh || !box.Overlaps(r->worldBounds())) continue;
        // Skips a renderer only when it has materials and all of them are transparent. A null
        // material counts as opaque. One opaque material is enough to draw the whole mesh,
        // transparent submeshes included.
        bool anyOpaque = false;
        for (const auto& m : r->sharedMaterials) anyOpaque = anyOpaque || !m || !m->isTransparent();
        if (!anyOpaque && !r->sharedMaterials.empty()) continue;
        GlMesh* gm = GlResources::Prepare(*mesh);
        if (!gm) continue;
        // The bone matrices already lead from mesh to world, so the skinned path sets no model
        // matrix. A skinned renderer that yields no bones falls through to the rigid path.
        if (skinned) skinned->BoneMatrices(shadowBones_);
        if (skinned && !shadowBones_.empty()) {
            GlProgram& p = shadowSkinned_[static_cast<size_t>(SkinVariant(*mesh))];
            use(p);
            p.Set("u_bones", shadowBones_.data(), static_cast<int>(shadowBones_.size()));
        } else {
            use(shadow_);
            shadow_.Set("u_model", r->transform()->localToWorldMatrix());
        }
        // A closed shape shadows the same with only its faces turned to the sun, and the rasteriser
        // then sets up half the triangles. Vehicles and riders (the skinned casters) are built
        // closed; the world's props keep both sides (a wall of single faces shadows either way).
        const bool cull = skinned && OneSided(*r);
        if (cull != culling) {
            cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            culling = cull;
        }
        glBindVertexArray(gm->vao);
        // One call draws all submeshes together, which relies on their indices lying back to back
        // from the start of the buffer. Counts of 300 and 60 give 360 indices, or 120 triangles.
        GLsizei total = 0;
        for (const auto& s : gm->submeshes) total += s.count;
        glDrawElements(GL_TRIANGLES, total, GL_UNSIGNED_INT, nullptr);
        stats_.Count(RenderPass::Shadow, total / 3);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    // With the colour mask left off, later passes would write no colour. The shadow framebuffer
    // and its viewport stay bound, so the next pass has to set its own.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    light.shadows = true;
    light.shadowStrength = light.sun->shadowStrength;
    light.shadowMatrix = lightViewProj;
}

// Leaves depth testing, depth writes and culling off, which the caller must undo when its passes
// are done. Blending is not touched: the caller decides whether the pass replaces the target or
// adds to it.
void GlRenderer::FullscreenPass(GLuint destFbo, int x, int y, int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, destFbo);
    glViewport(x, y, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats_.Count(RenderPass::Screen, 1);
}

// Copies the rendered scene into the destination rectangle, then adds bloom and sun shafts, each
// worked out in smaller targets first. The flags bloom and shafts require the matching component
// on the camera's object, since it is dereferenced directly.
void GlRenderer::ApplyEffects(Camera& camera, const CameraSetup& cs, const LightSetup& light, GlTarget& scene,
                              GLuint destFbo, int vpX, int vpY, int vpW, int vpH, bool bloom, bool shafts) {
    int div = std::max(1, QualitySettings::current().effectDivisor);
    // A 1920 by 1080 view with a divisor of 4 is worked on at 480 by 270. The floor of 1 keeps the
    // target valid and 1 / ew finite for tiny views.
    int ew = std::max(1, vpW / div), eh = std::max(1, vpH / div);
    auto source = [](GLuint tex, int unit = 0) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, tex);
    };
    // The picture itself first, then each effect added on top.
    glDisable(GL_BLEND);
    copy_.Use();
    copy_.Set("u_intensity", 1.0f);
    source(scene.color);
    FullscreenPass(destFbo, vpX, vpY, vpW, vpH);

    GameObject& go = *camera.gameObject();
    if (bloom) {
        Bloom& b = *go.GetComponent<Bloom>();
        GlResources::Resize(effectA_, ew, eh, false, true);
        GlResources::Resize(effectB_, ew, eh, false, true);
        bright_.Use();
        bright_.Set("u_texel", Vector2(1.0f / vpW, 1.0f / vpH));
        bright_.Set("u_threshold", b.threshold);
        source(scene.color);
        FullscreenPass(effectA_.fbo, 0, 0, ew, eh);
        blur_.Use();
        // Each round blurs sideways from A into B, then upright from B back into A, so the result
        // ends in A whatever the count. A target is never read while it is being written.
        for (int i = 0; i < std::clamp(b.blurIterations, 1, 8); ++i) {
            blur_.Set("u_direction", Vector2(1.0f / ew, 0));
            source(effectA_.color);
            FullscreenPass(effectB_.fbo, 0, 0, ew, eh);
            blur_.Set("u_direction", Vector2(0, 1.0f / eh));
            source(effectB_.color);
            FullscreenPass(effectA_.fbo, 0, 0, ew, eh);
        }
        glEnable(GL_BLEND);
        // Adds the blurred light to the picture already there, scaled by the intensity.
        glBlendFunc(GL_ONE, GL_ONE);
        copy_.Use();
        copy_.Set("u_intensity", b.intensity);
        source(effectA_.color);
        FullscreenPass(destFbo, vpX, vpY, vpW, vpH);
        // Must be off again before the shafts, whose passes reuse effectB_ and have to overwrite
        // the bloom left in it.
        glDisable(GL_BLEND);
    }

    if (shafts) {
        SunShafts& s = *go.GetComponent<SunShafts>();
        Vector3 sunPos;
        bool have = false;
        // An assigned sun transform wins over the scene's sun light. With neither, have stays
        // false and no shafts are drawn.
        if (Transform* t = s.sunTransform.get()) {
            sunPos = t->position();
            have = true;
        } else if (light.sun) {
            // A directional light has no place, so one is made up along its direction at half the
            // far clip, for example 500 units away when the far clip is 1000.
            sunPos = cs.position + light.toSun.normalized() * (cs.farClip * 0.5f);
            have = true;
        }
        Vector4 clip = cs.viewProj * Vector4(sunPos, 1.0f);
        // A sun behind the camera casts no shafts into the picture.
        if (have && clip.w > 1e-4f) {
            // Perspective division, then -1..1 mapped to 0..1: x = 2 with w = 4 gives 0.75. A sun
            // outside the picture falls outside 0..1 and is still used, so its shafts can reach in
            // from the edge.
            Vector2 sunUv(clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f);
            GlResources::Resize(effectB_, ew, eh, false, true);
            GlResources::Resize(effectC_, ew, eh, false, true);
            sunMask_.Use();
            sunMask_.Set("u_sunScreen", sunUv);
            sunMask_.Set("u_aspect", static_cast<float>(vpW) / vpH);
            sunMask_.Set("u_radius", std::max(0.01f, s.maxRadius));
            sunMask_.Set("u_shaftColor", Vector3(s.sunColor.r, s.sunColor.g, s.sunColor.b));
            source(scene.depth, 1);
            source(scene.color, 0);
            FullscreenPass(effectB_.fbo, 0, 0, ew, eh);
            radial_.Use();
            radial_.Set("u_sunScreen", sunUv);
            // Coarser targets get by with half the samples.
            radial_.Set("u_samples", div >= 4 ? 12 : 24);
            // Two passes: a long gather, then a shorter one that smooths the banding.
            radial_.Set("u_length", Mathf::Clamp01(s.blurLength));
            source(effectB_.color);
            FullscreenPass(effectC_.fbo, 0, 0, ew, eh);
            // Half the first length: 0.8 is followed by 0.4. This pass reads C and writes B, so
            // the finished shafts are in effectB_.
            radial_.Set("u_length", Mathf::Clamp01(s.blurLength) * 0.5f);
            source(effectC_.color);
            FullscreenPass(effectB_.fbo, 0, 0, ew, eh);
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            copy_.Use();
            copy_.Set("u_intensity", s.intensity);
            source(effectB_.color);
            FullscreenPass(destFbo, vpX, vpY, vpW, vpH);
            glDisable(GL_BLEND);
        }
    }
    // Undoes what FullscreenPass switched off. The programs here were bound without going through
    // current_, so it is cleared rather than left naming a program that is no longer in use.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    current_ = nullptr;
}

// Turns the sorted commands into one vertex and index list, cut into batches, then uploads it once
// and draws the batches in order over frame_. Depth testing is off, so the order of the list alone
// decides what covers what.
void GlRenderer::DrawUi(const UiDrawList& list, int width, int height) {
    auto sorted = list.Sorted();
    if (sorted.empty()) return;
    struct Vertex {
        float x, y, u, v;
        Color32 c;
    };
    // A run of neighbouring quads that share a texture and a font, kept as a range of the common
    // index list.
    struct Batch {
        GLuint texture;
        bool alphaOnly;       // a font atlas: coverage in red
        const Font* font;     // that font, for an alpha-only batch
        size_t first, count;  // indices
    };
    std::vector<Vertex> verts;
    std::vector<uint32_t> idx;
    std::vector<Batch> batches;
    auto quad = [&](const Vector2(&p)[4], const Vector2(&t)[4], Color32 c, GLuint tex, const Font* font) {
        // Only the last batch may grow. Joining an earlier one would break the drawing order, so
        // textures A, B, A make three batches.
        if (batches.empty() || batches.back().texture != tex || batches.back().font != font)
            batches.push_back({tex, font != nullptr, font, idx.size(), 0});
        auto base = static_cast<uint32_t>(verts.size());
        for (int k = 0; k < 4; ++k) verts.push_back({p[k].x, p[k].y, t[k].x, t[k].y, c});
        // The corners must go round the quad in order, as the triangles 0, 1, 2 and 0, 2, 3 share
        // the diagonal from 0 to 2.
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        batches.back().count += 6;
    };
    // Plain rectangles read the solid texel of a font's atlas (the running batch's, else the
    // default font's), so panels and the text on them go out in one draw: the texture no longer
    // changes between a panel and its label.
    const std::shared_ptr<Font> defaultFont = Font::Default();
    auto solidFont = [&]() -> const Font* {
        if (!batches.empty() && batches.back().font && batches.back().font->hasSolidTexel())
            return batches.back().font;
        return defaultFont && defaultFont->hasSolidTexel() ? defaultFont.get() : nullptr;
    };
    for (const UiDrawCommand* cmd : sorted) {
        Color32 c = Color32::From(cmd->color);
        // Tested on the converted colour, so an alpha that rounds to zero is dropped as well.
        if (c.a == 0) continue;
        if (cmd->kind == UiDrawCommand::Kind::Text) {
            auto font = cmd->font ? cmd->font : Font::Default();
            if (!font) continue;
            GLuint tex = GlResources::Prepare(*font);
            for (const UiGlyph& g : UiDraw::LayoutText(*cmd)) {
                Vector2 uv[4] = {{g.uvMin.x, g.uvMin.y},
                                 {g.uvMax.x, g.uvMin.y},
                                 {g.uvMax.x, g.uvMax.y},
                                 {g.uvMin.x, g.uvMax.y}};
                quad(g.corners, uv, c, tex, font.get());
            }
            continue;
        }
        std::vector<Vector2> k = UiDraw::Corners(*cmd);
        Vector2 p[4] = {k[0], k[1], k[2], k[3]};
        // Textured rectangles, and plain ones when no atlas has a solid texel, go on to the
        // ordinary texture path below.
        if (const Font* atlas = cmd->texture ? nullptr : solidFont()) {
            const Vector2 s = atlas->solidTexel();
            // All four corners read the same texel, so the rectangle is filled evenly.
            Vector2 uv[4] = {s, s, s, s};
            quad(p, uv, c, GlResources::Prepare(*atlas), atlas);
            continue;
        }
        GLuint tex = GlResources::Prepare(cmd->texture ? *cmd->texture
                                                       : static_cast<const Texture&>(*Texture2D::white()));
        const UiRect& r = cmd->uv;
        // The rectangle's top edge shows the top of the texture region (v grows upwards).
        Vector2 uv[4] = {
            {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}, {r.x, r.y}};
        // No font marks the batch as a colour texture, so it is not read as coverage.
        quad(p, uv, c, tex, nullptr);
    }
    // Every command may have been skipped as invisible or without a font; leave before any GL
    // state changes.
    if (batches.empty()) return;

    glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ui_.Use();
    ui_.Set("u_screenSize", Vector2(static_cast<float>(width), static_cast<float>(height)));
    // The index buffer binding is part of the vertex array, so this must come before the index
    // upload below, which goes to whatever buffer uiVao_ holds.
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& b : batches) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        ui_.Set("u_alphaOnly", b.alphaOnly ? 1 : 0);
        // The offset is in bytes: a batch that starts at index 12 begins at byte 48.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT,
                       // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes the index offset as a pointer
                       reinterpret_cast<void*>(b.first * sizeof(uint32_t)));
        stats_.Count(RenderPass::Screen, static_cast<int>(b.count / 3));
    }
    // Unbound so that a later index buffer binding cannot change uiVao_.
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    current_ = nullptr;
}

}  // namespace engine
