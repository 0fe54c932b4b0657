// Shaders by name. The game and scene files ask for them by the names below; each names one of the
// renderer's built-in programs plus its blending, depth writes, culling, queue and the properties a
// material may set on it (HasProperty answers from this list).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace engine {

// The renderer's GLSL programs.
// SkinnedLit is the lit program with skinning in the vertex shader; a lit material on a skinned
// renderer draws with it.
enum class ShaderProgram { Lit, Unlit, VertexColor, Sky, TerrainSplat, Reflective, Text, SkinnedLit };
enum class BlendMode { Opaque, AlphaBlend, Additive };
enum class CullMode { Back, Off };
enum class ShaderPropertyType { Color, Float, Vector, Texture };

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vector4 defaultValue;  // colours as (r, g, b, a), floats in x
};

// Render queues: opaque geometry first, then alpha-blended geometry back to front.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

class Shader : public Asset {
  public:
    ShaderProgram program = ShaderProgram::Lit;
    BlendMode blend = BlendMode::Opaque;
    bool zWrite = true;
    CullMode cull = CullMode::Back;
    int renderQueue = RenderQueue::Geometry;
    std::vector<ShaderProperty> properties;

    bool HasProperty(const std::string& property) const;
    const ShaderProperty* FindProperty(const std::string& property) const;

    // The built-in shader of that name, or null (logged) when there is none:
    //   "Standard" (also "Diffuse", "Legacy Shaders/Diffuse"): lit opaque, colour x texture
    //   "Unlit/Color", "Unlit/Texture"
    //   "Transparent/Diffuse": lit, alpha from the main colour and texture, blended
    //   "Skidmarks" (also "Unlit/VertexColorTransparent"): vertex colours, alpha blended
    //   "Particles/Alpha Blended", "Particles/Additive": vertex colour x texture x tint
    //   "Skybox/Gradient": sky, horizon and ground colours with a sun glow
    //   "Nature/Terrain/Splat": alpha map "_Control" mixing "_Splat0".."_Splat3"
    //   "FX/MirrorReflection": samples "_ReflectionTex" in screen space over "_MainTex"
    //   "GUI/Text Shader" (also "Text"): font atlas coverage x colour, blended, two-sided
    static std::shared_ptr<Shader> Find(const std::string& name);
    // Names of every built-in shader (aliases included).
    static std::vector<std::string> BuiltinNames();
};

}  // namespace engine
