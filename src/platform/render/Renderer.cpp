/*
 * Keeps a renderer's materials and makes private copies of them on demand. owned_ runs parallel to
 * sharedMaterials and marks the entries already copied; because sharedMaterials is public and may
 * change length, materials() resizes the flags before it reads them.
 */
#include "platform/render/Renderer.h"

namespace engine {

Renderer::Renderer(const Renderer& o)
    : Component(o),
      sharedMaterials(o.sharedMaterials),
      castShadows(o.castShadows),
      receiveShadows(o.receiveShadows),
      useLightProbes(o.useLightProbes),
      cullDistance(o.cullDistance),
      isVisible(false) {}

void Renderer::Reflect(Reflector& r) {
    Field(r, "materials", sharedMaterials);
    Field(r, "castShadows", castShadows);
    Field(r, "receiveShadows", receiveShadows);
    Field(r, "useLightProbes", useLightProbes);
    Field(r, "cullDistance", cullDistance);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty()) sharedMaterials.resize(1);
    sharedMaterials[0] = std::move(m);
    // Entries after the first keep their flags, so copies already made there are not made again.
    owned_.resize(sharedMaterials.size());
    owned_[0] = false;
}

std::shared_ptr<Material> Renderer::material() {
    if (sharedMaterials.empty()) return nullptr;
    // Copies every material, not just the first one returned.
    return materials().front();
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    owned_.resize(sharedMaterials.size(), false);
    for (size_t i = 0; i < sharedMaterials.size(); ++i) {
        // Null slots stay unowned, so one filled later is still copied.
        if (owned_[i] || !sharedMaterials[i]) continue;
        sharedMaterials[i] = Material::Instance(*sharedMaterials[i]);
        owned_[i] = true;
    }
    return sharedMaterials;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> m) {
    sharedMaterials = std::move(m);
    // Assigned arrays are the caller's materials; a later material() copies them again.
    owned_.assign(sharedMaterials.size(), false);
}

}  // namespace engine
