/*
 * Keeps the table of built-in shaders and answers lookups in it by name. Make fills in one shader
 * from its program, blend mode, queue and property list, with Col, Tex and Num as shorthand for
 * the properties, and the Library constructor stores the results in a map, some under several
 * names. Find and BuiltinNames reach the map through Lib, which builds it on the first call. Find
 * hands out the stored instance itself, so callers that ask for the same name hold one and the
 * same Shader, and a change made through one of them shows in the others.
 */
#include "platform/render/Shader.h"

#include <functional>
#include <map>

#include "platform/core/Log.h"

namespace engine {

bool Shader::HasProperty(const std::string& property) const {
    return FindProperty(property) != nullptr;
}

// A linear search by exact, case-sensitive name; with duplicates the first one wins. The pointer
// leads into `properties`, so adding to or replacing that list makes it invalid.
const ShaderProperty* Shader::FindProperty(const std::string& property) const {
    for (const auto& p : properties)
        if (p.name == property) return &p;
    return nullptr;
}

namespace {

using T = ShaderPropertyType;
// White is the default because it changes nothing where the colour is multiplied in.
ShaderProperty Col(const char* n, Color c = Color::white()) {
    return {n, T::Color, {c.r, c.g, c.b, c.a}};
}
// A ShaderProperty has no place for a texture, so the default says no more than four ones.
ShaderProperty Tex(const char* n) {
    return {n, T::Texture, {1, 1, 1, 1}};
}
ShaderProperty Num(const char* n, float v) {
    return {n, T::Float, {v, 0, 0, 0}};
}

std::shared_ptr<Shader> Make(const std::string& name, ShaderProgram program, BlendMode blend, int queue,
                             std::vector<ShaderProperty> props, CullMode cull = CullMode::Back) {
    auto s = std::make_shared<Shader>();
    s->name = name;
    s->program = program;
    s->blend = blend;
    // Blended surfaces leave the depth buffer alone, since writing to it would hide blended
    // surfaces drawn later behind them.
    s->zWrite = blend == BlendMode::Opaque;
    s->renderQueue = queue;
    s->cull = cull;
    s->properties = std::move(props);
    return s;
}

struct Library {
    std::map<std::string, std::shared_ptr<Shader>> byName;
    Library() {
        auto lit = Make("Standard", ShaderProgram::Lit, BlendMode::Opaque, RenderQueue::Geometry,
                        {Col("_Color"), Tex("_MainTex"), Num("_Glossiness", 0.1f)});
        // The three names lead to one object, whose own `name` stays "Standard" whichever was
        // asked for. Code that compares shader pointers, as static batching does, therefore sees
        // them as equal.
        for (const char* alias : {"Standard", "Diffuse", "Legacy Shaders/Diffuse"}) byName[alias] = lit;
        byName["Unlit/Color"] = Make("Unlit/Color", ShaderProgram::Unlit, BlendMode::Opaque,
                                     RenderQueue::Geometry, {Col("_Color")});
        byName["Unlit/Texture"] = Make("Unlit/Texture", ShaderProgram::Unlit, BlendMode::Opaque,
                                       RenderQueue::Geometry, {Col("_Color"), Tex("_MainTex")});
        byName["Unlit/Transparent"] = Make("Unlit/Transparent", ShaderProgram::Unlit, BlendMode::AlphaBlend,
                                           RenderQueue::Transparent, {Col("_Color"), Tex("_MainTex")});
        byName["Transparent/Diffuse"] = Make("Transparent/Diffuse", ShaderProgram::Lit, BlendMode::AlphaBlend,
                                             RenderQueue::Transparent, {Col("_Color"), Tex("_MainTex")});
        // Queue 3000 - 100 = 2900: after opaque geometry at 2000, but before the particles at
        // 3000, which so blend over the marks.
        auto skid = Make("Skidmarks", ShaderProgram::VertexColor, BlendMode::AlphaBlend,
                         RenderQueue::Transparent - 100, {Col("_Color"), Tex("_MainTex")});
        byName["Skidmarks"] = skid;
        byName["Unlit/VertexColorTransparent"] = skid;
        // The tint is called _TintColor here, so HasProperty("_Color") is false for both particle
        // shaders.
        byName["Particles/Alpha Blended"] =
            Make("Particles/Alpha Blended", ShaderProgram::VertexColor, BlendMode::AlphaBlend,
                 RenderQueue::Transparent, {Col("_TintColor"), Tex("_MainTex")}, CullMode::Off);
        byName["Particles/Additive"] =
            Make("Particles/Additive", ShaderProgram::VertexColor, BlendMode::Additive,
                 RenderQueue::Transparent, {Col("_TintColor"), Tex("_MainTex")}, CullMode::Off);
        byName["Skybox/Gradient"] = Make(
            "Skybox/Gradient", ShaderProgram::Sky, BlendMode::Opaque, RenderQueue::Background,
            {Col("_SkyColor", {0.32f, 0.52f, 0.85f, 1}), Col("_HorizonColor", {0.78f, 0.86f, 0.95f, 1}),
             Col("_GroundColor", {0.36f, 0.34f, 0.31f, 1}), Num("_SunSize", 0.04f), Num("_Exponent", 1.5f)});
        byName["Nature/Terrain/Splat"] = Make("Nature/Terrain/Splat", ShaderProgram::TerrainSplat,
                                              BlendMode::Opaque, RenderQueue::Geometry,
                                              {Col("_Color"), Tex("_Control"), Tex("_Splat0"), Tex("_Splat1"),
                                               Tex("_Splat2"), Tex("_Splat3"), Num("_Tiling", 10.0f)});
        byName["FX/MirrorReflection"] =
            Make("FX/MirrorReflection", ShaderProgram::Reflective, BlendMode::Opaque, RenderQueue::Geometry,
                 {Col("_Color"), Tex("_MainTex"), Tex("_ReflectionTex"), Num("_Reflectivity", 0.5f)});
        auto text = Make("GUI/Text Shader", ShaderProgram::Text, BlendMode::AlphaBlend,
                         RenderQueue::Transparent, {Col("_Color"), Tex("_MainTex")}, CullMode::Off);
        byName["GUI/Text Shader"] = text;
        byName["Text"] = text;
    }
};

// A function-local static is built on first use, so Find also works when another static's
// initialiser calls it.
Library& Lib() {
    static Library lib;
    return lib;
}

}  // namespace

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    auto& lib = Lib().byName;
    auto it = lib.find(name);
    // Looked up with find, because operator[] would add a null entry for an unknown name and
    // BuiltinNames would then list it.
    if (it == lib.end()) {
        Log::Error("Shader '" + name + "' not found");
        return nullptr;
    }
    return it->second;
}

// The map keeps its keys sorted, so the names come out in that order: "Diffuse" before "Standard".
std::vector<std::string> Shader::BuiltinNames() {
    std::vector<std::string> out;
    for (const auto& [n, s] : Lib().byName) out.push_back(n);
    return out;
}

}  // namespace engine
