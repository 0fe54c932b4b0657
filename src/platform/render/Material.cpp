/*
 * Stores property values by name over the defaults of a shader. Colours, floats and vectors share
 * one map of four-component values, while textures have their own. Reads try the material's value
 * first and then the shader's default; textures have no such second step and come back null.
 */
#include "platform/render/Material.h"

#include "platform/core/Log.h"

namespace engine {

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
    if (!shader_) shader_ = Shader::Find("Standard");
}

// The copy gets its own value maps, but shader and textures are shared pointers, so both materials
// refer to the same objects.
std::shared_ptr<Material> Material::Instance(const Material& source) {
    auto m = std::make_shared<Material>(source);
    m->name = source.name + " (Instance)";
    return m;
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    if (!shader) {
        Log::Warning("Material '" + name + "': null shader ignored");
        return;
    }
    shader_ = std::move(shader);
}

// The tint name is used only when the shader declares it and lacks "_Color"; color() and
// SetColor(Color) both go through here, so they agree on the property.
const char* Material::MainColorName() const {
    if (shader_ && !shader_->HasProperty("_Color") && shader_->HasProperty("_TintColor")) return "_TintColor";
    return "_Color";
}

Color Material::color() const {
    return GetColor(MainColorName());
}
void Material::SetColor(Color c) {
    SetColor(MainColorName(), c);
}

void Material::SetColor(const std::string& property, Color c) {
    vectors_[property] = {c.r, c.g, c.b, c.a};
}
void Material::SetFloat(const std::string& property, float v) {
    // The number sits in x, where GetFloat reads it; GetFloat on a colour therefore returns its
    // red.
    vectors_[property] = {v, 0, 0, 0};
}
void Material::SetVector(const std::string& property, Vector4 v) {
    vectors_[property] = v;
}
void Material::SetTexture(const std::string& property, std::shared_ptr<Texture> t) {
    textures_[property] = std::move(t);
}

Vector4 Material::GetVector(const std::string& property) const {
    auto it = vectors_.find(property);
    if (it != vectors_.end()) return it->second;
    if (shader_)
        if (const ShaderProperty* p = shader_->FindProperty(property)) return p->defaultValue;
    return {};
}

Color Material::GetColor(const std::string& property) const {
    auto it = vectors_.find(property);
    // GetVector gives zeros for an unknown property, which would read as transparent black, so
    // that case is caught first.
    if (it == vectors_.end() && !(shader_ && shader_->HasProperty(property))) return Color::white();
    Vector4 v = GetVector(property);
    return {v.x, v.y, v.z, v.w};
}

float Material::GetFloat(const std::string& property) const {
    return GetVector(property).x;
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

bool Material::HasProperty(const std::string& property) const {
    return shader_ && shader_->HasProperty(property);
}

int Material::renderQueue() const {
    if (renderQueueOverride >= 0) return renderQueueOverride;
    return shader_ ? shader_->renderQueue : RenderQueue::Geometry;
}

bool Material::isTransparent() const {
    // A blending shader counts as transparent even when the override puts the material in an early
    // queue.
    return renderQueue() > RenderQueue::AlphaTest || (shader_ && shader_->blend != BlendMode::Opaque);
}

}  // namespace engine
