/*
 * Holds the GLSL text of the renderer's programs and pairs a vertex with a fragment stage for
 * each. Scene programs are assembled from pieces in a fixed order: defines, optional skinning
 * code, the shared block, then a main that calls into them. The assembled texts carry no version
 * line, so the text from Header has to be placed in front before compiling. Attribute locations
 * must agree with the vertex layout set up in GlResources.cpp. A uniform declared in both stages
 * is one uniform in the linked program, so its type must match on both sides.
 */
#include "platform/render/GlShaderSources.h"

#include <array>
#include <string>

namespace engine::glsl {

// GLSL wants the version directive before any other code, so this text goes ahead of the defines
// too. On ES, a uniform used by both stages must also have the same precision in each; the highp
// lines give the fragment stage what the vertex stage has by default.
std::string Header(bool gles) {
    // ES fragment shaders have no default float precision, and samplers default to lowp there,
    // which would read the shadow map's and the depth buffer's values at 8 to 10 bits on a phone.
    return gles
               ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
               : "#version 330 core\n";
}

namespace {

// Attributes: 0 position, 1 normal, 2 tangent, 3 uv, 4 colour, 5 bone indices, 6 bone weights.
// Missing arrays are fed constants. VERTEX_LIGHT 0 builds the programs for lighting per pixel:
// the fragment stage then never reads the vertex's light, and a constant output is folded away
// when the program links, so no vertex carries it (software GL sets up every output of every
// triangle on the drawing thread).
const char* kSceneVertexCommon = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat4 u_shadowMatrix;
uniform vec4 u_mainTexST;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform vec3 u_ambient;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shadowPos;
out vec4 v_clipPos;
out vec3 v_vertexLight;
void Emit(vec4 wp, vec3 worldNormal) {
    v_worldPos = wp.xyz;
    v_normal = normalize(worldNormal);
    v_uv = a_uv * u_mainTexST.xy + u_mainTexST.zw;
    v_color = a_color;
    v_shadowPos = u_shadowMatrix * wp;
#if VERTEX_LIGHT
    v_vertexLight = u_ambient + u_sunColor * max(dot(v_normal, u_sunDir), 0.0);
#else
    v_vertexLight = vec3(0.0);
#endif
    gl_Position = u_viewProj * wp;
    v_clipPos = gl_Position;
}
)";

// The ordinary entry point for meshes without bones. The normal has its own matrix because the
// model matrix would tilt it off the surface under uneven scaling. Its length does not matter,
// since Emit normalises it.
const char* kSceneVertexMain = R"(
uniform mat4 u_normalMatrix;
void main() { Emit(u_model * vec4(a_position, 1.0), mat3(u_normalMatrix) * a_normal); }
)";

// With skinning: each vertex is moved by up to BONES bone matrices (mesh space to world) by its
// weights; u_model is then the identity. A mesh whose vertices each follow one bone (merged parts)
// takes the BONES 1 build, which reads one matrix a vertex and weighs nothing.
const char* kSkinning = R"(
layout(location = 5) in vec4 a_boneIndex;
layout(location = 6) in vec4 a_boneWeight;
uniform mat4 u_bones[40];
mat4 Skin() {
#if BONES == 1
    return u_bones[int(a_boneIndex.x + 0.5)];
#elif BONES == 2
    vec2 w = a_boneWeight.xy / max(a_boneWeight.x + a_boneWeight.y, 0.0001);
    return u_bones[int(a_boneIndex.x + 0.5)] * w.x + u_bones[int(a_boneIndex.y + 0.5)] * w.y;
#else
    float total = max(a_boneWeight.x + a_boneWeight.y + a_boneWeight.z + a_boneWeight.w, 0.0001);
    vec4 w = a_boneWeight / total;
    return u_bones[int(a_boneIndex.x + 0.5)] * w.x + u_bones[int(a_boneIndex.y + 0.5)] * w.y +
           u_bones[int(a_boneIndex.z + 0.5)] * w.z + u_bones[int(a_boneIndex.w + 0.5)] * w.w;
#endif
}
)";
// The blended matrix already leads to world space, so neither u_model nor a normal matrix is read.
// Using its upper 3x3 part for normals keeps their direction for rotation and uniform scale, and
// Emit restores the length.
const char* kSkinnedVertexMain = R"(
void main() {
    mat4 m = Skin();
    Emit(m * vec4(a_position, 1.0), mat3(m) * a_normal);
}
)";

// Shared fragment helpers: sun + ambient with an optional shadow map, and fog.
const char* kSceneCommon = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shadowPos;
in vec4 v_clipPos;
in vec3 v_vertexLight;
out vec4 fragColor;
uniform vec4 u_color;
uniform sampler2D u_mainTex;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform vec3 u_ambient;
uniform int u_perPixel;
uniform int u_shadows;
uniform float u_shadowStrength;
uniform highp sampler2DShadow u_shadowMap;
uniform vec4 u_fogColor;
uniform vec4 u_fogParams;  // mode (0 none, 1 linear, 2 exp, 3 exp2), density, start, end
uniform vec3 u_cameraPos;

float ShadowFactor(vec3 n) {
    if (u_shadows == 0) return 1.0;
    vec3 p = v_shadowPos.xyz / v_shadowPos.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float bias = max(0.0025 * (1.0 - dot(n, u_sunDir)), 0.0008);
    // One lookup compares the four texels around the point and blends the results by its
    // position among them (the map compares with linear filtering): a soft edge one texel wide
    // for the price of a single filtered read.
    float lit = texture(u_shadowMap, vec3(p.xy, p.z - bias));
    return mix(1.0, lit, u_shadowStrength);
}

vec3 Lighting(vec3 n) {
    if (u_perPixel == 0) return v_vertexLight;
    float d = max(dot(n, u_sunDir), 0.0);
    return u_ambient + u_sunColor * d * (d > 0.0 ? ShadowFactor(n) : 1.0);
}

// Every mode's branch runs on a software rasterizer: one exponential serves both exponential
// modes.
vec3 ApplyFog(vec3 c) {
    int mode = int(u_fogParams.x + 0.5);
    if (mode == 0) return c;
    float dist = length(v_worldPos - u_cameraPos);
    float f;
    if (mode == 1) {
        f = clamp((u_fogParams.w - dist) / max(u_fogParams.w - u_fogParams.z, 0.0001), 0.0, 1.0);
    } else {
        float e = u_fogParams.y * dist;
        f = exp(-(mode == 2 ? e : e * e));
    }
    return mix(u_fogColor.rgb, c, f);
}
)";

// Back faces get a reversed normal, so both sides of a thin surface can be lit. That affects
// lighting per pixel only; with u_perPixel at 0, Lighting ignores n and returns the interpolated
// vertex light. Fog is applied after light, and alpha is touched by neither.
const char* kLitFragment = R"(
void main() {
    vec4 albedo = texture(u_mainTex, v_uv) * u_color * v_color;
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    fragColor = vec4(ApplyFog(albedo.rgb * Lighting(n)), albedo.a);
}
)";

// Leaves out v_color as well as light, so colours stored in the mesh have no effect here. The next
// shader is the one that multiplies them in.
const char* kUnlitFragment = R"(
void main() {
    vec4 c = texture(u_mainTex, v_uv) * u_color;
    fragColor = vec4(ApplyFog(c.rgb), c.a);
}
)";

const char* kVertexColorFragment = R"(
void main() {
    vec4 c = texture(u_mainTex, v_uv) * u_color * v_color;
    fragColor = vec4(ApplyFog(c.rgb), c.a);
}
)";

// Blends four ground textures by the channels of the control map, which spans the uv range once
// while the ground textures repeat u_tiling times. Dividing by the sum keeps brightness steady
// when the weights do not add up to 1: four weights of 0.5 total 2, so each texture counts a
// quarter. Where the control map is zero in all channels, the floor of 0.0001 avoids a division by
// zero and the ground colour is black.
const char* kTerrainFragment = R"(
uniform sampler2D u_control;
uniform sampler2D u_splat0;
uniform sampler2D u_splat1;
uniform sampler2D u_splat2;
uniform sampler2D u_splat3;
uniform float u_tiling;
void main() {
    vec4 w = texture(u_control, v_uv);
    float total = max(w.r + w.g + w.b + w.a, 0.0001);
    vec2 t = v_uv * u_tiling;
    vec3 c = (texture(u_splat0, t).rgb * w.r + texture(u_splat1, t).rgb * w.g + texture(u_splat2, t).rgb * w.b +
              texture(u_splat3, t).rgb * w.a) / total;
    vec3 n = normalize(v_normal);
    fragColor = vec4(ApplyFog(c * u_color.rgb * Lighting(n)), 1.0);
}
)";

// Looks up the reflection by screen position, not by uv, so its texture has to be framed like the
// view being drawn. Dividing clip x by w and mapping -1..1 to 0..1 gives the coordinate: x = 1
// with w = 2 becomes 0.75. The reflection is mixed in after lighting, so the sun does not shade it
// again, but fog covers both.
const char* kReflectiveFragment = R"(
uniform sampler2D u_reflectionTex;
uniform float u_reflectivity;
void main() {
    vec4 base = texture(u_mainTex, v_uv) * u_color;
    vec2 screen = v_clipPos.xy / v_clipPos.w * 0.5 + 0.5;
    vec3 refl = texture(u_reflectionTex, screen).rgb;
    vec3 n = normalize(v_normal);
    vec3 c = mix(base.rgb * Lighting(n), refl, u_reflectivity);
    fragColor = vec4(ApplyFog(c), base.a);
}
)";

// The font atlas has one channel, so the glyph's coverage is taken from red and scales alpha
// alone. The colour is not premultiplied, which the blend mode has to allow for.
const char* kTextFragment = R"(
void main() {
    float coverage = texture(u_mainTex, v_uv).r;
    vec4 c = u_color * v_color;
    fragColor = vec4(ApplyFog(c.rgb), c.a * coverage);
}
)";

// The sky: a full-screen triangle at the far plane; the view ray comes from the inverse matrices.
const char* kSkyVertex = R"(
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Colours each pixel by the height of its view ray. Below the horizon the ground colour is reached
// quickly, in full at h = -0.125. Above it, an exponent of 2 takes the square root of the height,
// so h = 0.25 is already half sky colour. The sun's disc is an edge in the cosine of the angle to
// the sun: a size of 0.1 fades in between 0.99 and 0.995. For the near point, depth -1 differs
// from depth 1 by twice the matrix's third column.
const char* kSkyFragment = R"(
in vec2 v_ndc;
out vec4 fragColor;
uniform mat4 u_invViewProj;
uniform vec3 u_cameraPos;
uniform vec4 u_skyColor;
uniform vec4 u_horizonColor;
uniform vec4 u_groundColor;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform float u_sunSize;
uniform float u_exponent;
uniform int u_orthographic;
uniform vec3 u_cameraForward;
// Software rasterizers run every branch of a pixel's shader (masked), so this computes each
// value once and selects: the near point from the far one (one column of the matrix apart),
// one normalisation, and the sun's glow as six squarings instead of a power.
void main() {
    vec4 farP = u_invViewProj * vec4(v_ndc, 1.0, 1.0);
    bool ortho = u_orthographic == 1;
    vec3 origin;
    if (ortho) {
        vec4 nearP = farP - 2.0 * u_invViewProj[2];
        origin = nearP.xyz / nearP.w;
    } else {
        origin = u_cameraPos;
    }
    vec3 dir = normalize(farP.xyz / farP.w - origin);
    // From the eye, and always forwards: an oblique near plane (mirrors) tilts the far plane,
    // which can put the "far" point of some pixels behind the eye.
    if (!ortho && dot(dir, u_cameraForward) < 0.0) dir = -dir;
    float h = dir.y;
    vec3 c = h >= 0.0 ? mix(u_horizonColor.rgb, u_skyColor.rgb, pow(clamp(h, 0.0, 1.0), 1.0 / max(u_exponent, 0.01)))
                      : mix(u_horizonColor.rgb, u_groundColor.rgb, clamp(-h * 8.0, 0.0, 1.0));
    float s = max(dot(dir, u_sunDir), 0.0);
    float glow = s * s;
    glow *= glow;
    glow *= glow;
    glow *= glow;
    glow *= glow;
    glow *= glow;  // s to the 64th
    c += u_sunColor * (smoothstep(1.0 - u_sunSize * 0.1, 1.0 - u_sunSize * 0.05, s) + glow * 0.25);
    fragColor = vec4(c, 1.0);
}
)";

// Draws a mesh from the light's side with positions alone. The world position must be computed as
// in the scene's vertex stage, or shadows would drift away from the objects that cast them.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_viewProj;
void main() { gl_Position = u_viewProj * (u_model * vec4(a_position, 1.0)); }
)";
// The same for skinned meshes: the bone matrices take the vertices to world space.
const char* kShadowSkinnedVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_viewProj;
void main() { gl_Position = u_viewProj * (Skin() * vec4(a_position, 1.0)); }
)";
// The depth comes from rasterization; the constant colour merely gives the stage an output.
const char* kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// 2-D drawing in pixels, origin at the top-left of the screen.
const char* kUiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec4 a_color;
uniform vec2 u_screenSize;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.x / u_screenSize.x * 2.0 - 1.0, 1.0 - a_position.y / u_screenSize.y * 2.0, 0.0, 1.0);
}
)";
// With u_alphaOnly at 1 the texture is a coverage map such as a font atlas: red scales alpha and
// the vertex gives the colour. Without this, single-channel text would be tinted red. Otherwise
// the texture and vertex colours are multiplied.
const char* kUiFragment = R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
uniform sampler2D u_tex;
uniform int u_alphaOnly;
void main() {
    vec4 t = texture(u_tex, v_uv);
    fragColor = u_alphaOnly == 1 ? vec4(v_color.rgb, v_color.a * t.r) : t * v_color;
}
)";

// Builds one triangle larger than the screen from the vertex number, so a draw of three vertices
// needs no vertex data. Numbers 0, 1 and 2 give p = (0,0), (2,0) and (0,2), which land at (-1,-1),
// (3,-1) and (-1,3). The visible part then has uv from 0 to 1, with no diagonal seam as two
// triangles would have.
const char* kFullscreenVertex = R"(
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Intensity scales alpha along with colour; at 1.0 this is a plain copy.
const char* kCopyFragment = R"(
in vec2 v_uv;
out vec4 fragColor;
uniform sampler2D u_source;
uniform float u_intensity;
void main() { fragColor = texture(u_source, v_uv) * u_intensity; }
)";

// Keeps what is brighter than the threshold, with a soft knee.
const char* kBrightFragment = R"(
in vec2 v_uv;
out vec4 fragColor;
uniform sampler2D u_source;
uniform vec2 u_texel;
uniform float u_threshold;
void main() {
    vec3 c = (texture(u_source, v_uv + u_texel * vec2(-0.5, -0.5)).rgb + texture(u_source, v_uv + u_texel * vec2(0.5, -0.5)).rgb +
              texture(u_source, v_uv + u_texel * vec2(-0.5, 0.5)).rgb + texture(u_source, v_uv + u_texel * vec2(0.5, 0.5)).rgb) * 0.25;
    float l = max(c.r, max(c.g, c.b));
    float k = clamp((l - u_threshold) / max(1.0 - u_threshold, 0.0001), 0.0, 1.0);
    fragColor = vec4(c * k, 1.0);
}
)";

// Blurs along one axis, so a full blur takes two passes with u_direction turned between them. Each
// offset falls between two texels: a read at 1.38 blends texels 1 and 2, so five reads cover nine
// texels. That works only if the source is filtered linearly. The weights add up to 1 (0.227 + 2 *
// 0.316 + 2 * 0.070), so brightness is kept.
const char* kBlurFragment = R"(
in vec2 v_uv;
out vec4 fragColor;
uniform sampler2D u_source;
uniform vec2 u_direction;  // one texel along the blur axis
void main() {
    vec3 c = texture(u_source, v_uv).rgb * 0.2270270;
    c += texture(u_source, v_uv + u_direction * 1.3846154).rgb * 0.3162162;
    c += texture(u_source, v_uv - u_direction * 1.3846154).rgb * 0.3162162;
    c += texture(u_source, v_uv + u_direction * 3.2307692).rgb * 0.0702703;
    c += texture(u_source, v_uv - u_direction * 3.2307692).rgb * 0.0702703;
    fragColor = vec4(c, 1.0);
}
)";

// Sky pixels (depth at the far plane) near the sun are the source of the shafts.
const char* kSunMaskFragment = R"(
in vec2 v_uv;
out vec4 fragColor;
uniform sampler2D u_source;
uniform sampler2D u_depth;
uniform vec2 u_sunScreen;
uniform float u_aspect;
uniform float u_radius;
uniform vec3 u_shaftColor;
void main() {
    float d = texture(u_depth, v_uv).r;
    vec3 c = texture(u_source, v_uv).rgb;
    float sky = d >= 0.99999 ? 1.0 : 0.0;
    vec2 delta = (v_uv - u_sunScreen) * vec2(u_aspect, 1.0);
    float fall = clamp(1.0 - length(delta) / u_radius, 0.0, 1.0);
    fragColor = vec4(c * u_shaftColor * sky * fall, 1.0);
}
)";

// Averages samples taken from the pixel towards the sun, smearing bright spots into rays. With
// u_length 0.5 and 8 samples each step is a sixteenth of the way; the first sample is the pixel
// itself and the last lies 7/16 along. u_samples must be from 1 to 32: the loop stops at 32 while
// the sum is still divided by u_samples, and 0 would divide by zero.
const char* kRadialFragment = R"(
in vec2 v_uv;
out vec4 fragColor;
uniform sampler2D u_source;
uniform vec2 u_sunScreen;
uniform float u_length;
uniform int u_samples;
void main() {
    vec2 stride = (u_sunScreen - v_uv) * u_length / float(u_samples);
    vec2 uv = v_uv;
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 32; ++i) {
        if (i >= u_samples) break;
        sum += texture(u_source, uv).rgb;
        uv += stride;
    }
    fragColor = vec4(sum / float(u_samples), 1.0);
}
)";

// The order matters: GLSL needs declarations before use, so the shared block comes first and the
// main second.
std::string Join(const char* a, const char* b) {
    return std::string(a) + b;
}

// The skinning code for `bones` weight slots (1, 2 or 4).
std::string Skinning(int bones) {
    // The define has to stand before the code whose #if reads it. Any count other than 1 or 2
    // compiles the branch with four weights.
    return "#define BONES " + std::to_string(bones) + "\n" + kSkinning;
}

// The scene's vertex stages, plain and then skinned with four, one and two bone weights.
std::array<std::string, 4> SceneVertexStages(bool vertexLight) {
    // Always defined, as 0 or 1, so both builds share one source and differ in this line.
    const std::string light = std::string("#define VERTEX_LIGHT ") + (vertexLight ? "1" : "0") + "\n";
    // Scene picks these entries by position, so a change of order here has to be made there as
    // well.
    return {light + kSceneVertexCommon + kSceneVertexMain,
            light + Skinning(4) + kSceneVertexCommon + kSkinnedVertexMain,
            light + Skinning(1) + kSceneVertexCommon + kSkinnedVertexMain,
            light + Skinning(2) + kSceneVertexCommon + kSkinnedVertexMain};
}

}  // namespace

// Chooses the stages for a program number. The texts are static: they are built on the first call
// and stay until exit, so the pointers from c_str() remain valid after the return.
Source Scene(int program, bool vertexLight) {
    static const std::array<std::string, 4> stages[2] = {SceneVertexStages(false), SceneVertexStages(true)};
    const std::string& vertex = stages[vertexLight ? 1 : 0][0];
    // Points at entry 1, past the plain stage. Hence skinned[0] weighs four bones, skinned[1] one
    // and skinned[2] two.
    const std::string* skinned = &stages[vertexLight ? 1 : 0][1];
    static const std::string lit = Join(kSceneCommon, kLitFragment);
    static const std::string unlit = Join(kSceneCommon, kUnlitFragment);
    static const std::string vcol = Join(kSceneCommon, kVertexColorFragment);
    static const std::string terrain = Join(kSceneCommon, kTerrainFragment);
    static const std::string refl = Join(kSceneCommon, kReflectiveFragment);
    static const std::string text = Join(kSceneCommon, kTextFragment);
    switch (program) {
        case 0:
            return {vertex.c_str(), lit.c_str()};
        case 1:
            return {vertex.c_str(), unlit.c_str()};
        case 2:
            return {vertex.c_str(), vcol.c_str()};
        // The sky brings its own vertex stage and has no vertex light, so vertexLight makes no
        // difference to it.
        case 3:
            return {kSkyVertex, kSkyFragment};
        case 4:
            return {vertex.c_str(), terrain.c_str()};
        case 5:
            return {vertex.c_str(), refl.c_str()};
        // The skinned programs differ in their vertex stage alone; they share the lit fragment
        // stage with program 0.
        case 7:
            return {skinned[0].c_str(), lit.c_str()};
        case kSkinnedOneBone:
            return {skinned[1].c_str(), lit.c_str()};
        case kSkinnedTwoBones:
            return {skinned[2].c_str(), lit.c_str()};
        // A number without a case of its own draws as text, so a new program needs its case added
        // above.
        default:
            return {vertex.c_str(), text.c_str()};
    }
}

Source ShadowDepth() {
    return {kShadowVertex, kShadowFragment};
}
// Takes the bone count of the mesh so that its shadow is skinned with the same number of weights
// as its visible shape.
Source ShadowDepthSkinned(int bones) {
    static const std::string sources[3] = {Skinning(1) + kShadowSkinnedVertex,
                                           Skinning(2) + kShadowSkinnedVertex,
                                           Skinning(4) + kShadowSkinnedVertex};
    // Counts of 1 or less use the single-bone build, 2 the two-bone build, and anything above, 3
    // included, the four-bone build.
    return {sources[bones <= 1 ? 0 : bones == 2 ? 1 : 2].c_str(), kShadowFragment};
}
Source Ui() {
    return {kUiVertex, kUiFragment};
}
// This and the passes below share the full-screen triangle, whose v_uv is the input their fragment
// stages expect.
Source Copy() {
    return {kFullscreenVertex, kCopyFragment};
}
Source BrightPass() {
    return {kFullscreenVertex, kBrightFragment};
}
Source Blur() {
    return {kFullscreenVertex, kBlurFragment};
}
Source SunMask() {
    return {kFullscreenVertex, kSunMaskFragment};
}
Source RadialBlur() {
    return {kFullscreenVertex, kRadialFragment};
}

}  // namespace engine::glsl
