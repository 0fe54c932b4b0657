// The minimap's picture of the track, drawn once instead of every frame. On its first frame it
// renders everything the minimap camera sees that does not move (ground, road, scenery: nothing on
// a rigid body or carried by a camera) from straight above into a texture, lays that texture on a
// flat quad on the minimap layer under the racers' markers, and narrows the minimap camera to that
// layer. From then on the minimap costs the quad and the markers, not the whole world again.
// Sits on the minimap camera, beside MinimapFollowTarget.
#pragma once

#include <memory>

#include "platform/core/Core.h"
#include "platform/render/Bounds.h"
#include "platform/render/RenderTexture.h"

class MinimapMap : public engine::Component {
    ENGINE_COMPONENT(MinimapMap)
  public:
    float texelsPerPixel = 2.0f;  // map texels per minimap pixel along each axis: > 1 keeps it sharp
    int maxTextureSize = 2048;    // texels along the longer side at most

    // The map is only ever seen: a run nobody watches draws none (nor holds its texture).
    unsigned PresentationHooks() const override { return kLateUpdateHook; }
    void LateUpdate() override;
    void Reflect(engine::Reflector& r) override;

    // Draws the map now (the first LateUpdate with the camera on does it); false when there is
    // nothing to draw.
    bool Bake();
    bool baked() const { return baked_; }
    // The drawn map, the ground area it covers (x and z) and the quad that shows it.
    const std::shared_ptr<engine::RenderTexture>& mapTexture() const { return texture_; }
    const engine::Bounds& mapArea() const { return area_; }
    engine::GameObject* mapQuad() const { return quad_.get(); }

  private:
    bool baked_ = false;
    std::shared_ptr<engine::RenderTexture> texture_;
    engine::Bounds area_;
    engine::Ref<engine::GameObject> quad_;
};
