// A shader plus the values of its properties. Renderers share a material until one asks for its
// own instance; changes made at run time live only as long as the material object does.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace engine {

class Material : public Asset {
  public:
    explicit Material(std::shared_ptr<Shader> shader = nullptr);
    // A copy with the same shader and values; its name gets " (Instance)" as a renderer's own copy.
    static std::shared_ptr<Material> Instance(const Material& source);

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    // Values already set stay; properties the new shader lacks are kept but unused.
    void SetShader(std::shared_ptr<Shader> shader);

    // The main colour ("_Color", or "_TintColor" for particle shaders).
    Color color() const;
    void SetColor(Color c);
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    void SetColor(const std::string& property, Color c);
    void SetFloat(const std::string& property, float v);
    void SetVector(const std::string& property, Vector4 v);
    void SetTexture(const std::string& property, std::shared_ptr<Texture> t);
    // A value set on the material, else the shader's default, else white / 0 / null.
    Color GetColor(const std::string& property) const;
    float GetFloat(const std::string& property) const;
    Vector4 GetVector(const std::string& property) const;
    std::shared_ptr<Texture> GetTexture(const std::string& property) const;
    // Whether the shader declares the property.
    bool HasProperty(const std::string& property) const;

    // -1 takes the shader's queue.
    int renderQueueOverride = -1;
    int renderQueue() const;
    bool isTransparent() const;

  private:
    std::shared_ptr<Shader> shader_;
    std::map<std::string, Vector4> vectors_;  // colours and floats too
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    const char* MainColorName() const;
};

}  // namespace engine
