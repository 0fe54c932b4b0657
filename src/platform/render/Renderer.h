// What every drawn component shares: its materials (one per sub-mesh), shadow flags and whether it
// draws at all. sharedMaterials are shared with other renderers; material()/materials() give this
// renderer its own copies on first call (a ghost fading out must not fade every bike).
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"

namespace engine {

class Renderer : public Component {
  public:
    Renderer() = default;
    // A copy shares the source's materials; its own copies are made again on demand.
    Renderer(const Renderer& o);

    std::vector<std::shared_ptr<Material>> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;
    bool useLightProbes = false;  // kept for scene files; there are no probes
    // Cameras farther than this (m) from the nearest point of the bounds leave it out; 0: never.
    // It still casts its shadow where a camera's shadow map reaches it.
    float cullDistance = 0;

    void Reflect(Reflector& r) override;

    std::shared_ptr<Material> sharedMaterial() const {
        return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
    }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy of its first material (made from the shared one on first call).
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
    // Own copies of all materials.
    const std::vector<std::shared_ptr<Material>>& materials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> m);

    // World-space bounds of what is drawn (empty for renderers with nothing to draw).
    virtual Bounds worldBounds() const { return {}; }
    // Whether a camera saw it in the last frame.
    bool isVisible = false;

  private:
    std::vector<bool> owned_;
};

}  // namespace engine
