// All racers' minimap markers in one draw: every frame, after the pointers have moved, the icons of
// every RacerPointer are copied in world space into one mesh with their colours as vertex colours,
// and the icons' own renderers stay off. Sits on the minimap camera; without it each icon draws by
// itself, as before.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Core.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

class MinimapMarkers : public engine::Component {
    ENGINE_COMPONENT(MinimapMarkers)
  public:
    // The markers are only ever seen.
    unsigned PresentationHooks() const override { return kLateUpdateHook; }
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The mesh holding every shown icon (empty before the first frame).
    const engine::Mesh* mesh() const { return mesh_.get(); }
    engine::GameObject* batch() const { return batch_.get(); }

  private:
    void MakeBatch();
    // Gives the icons back their own draws.
    void Release();

    std::shared_ptr<engine::Mesh> mesh_;
    engine::Ref<engine::GameObject> batch_;
    std::vector<engine::Ref<engine::MeshRenderer>> taken_;
    std::vector<engine::Vector3> vertices_;
    std::vector<engine::Color32> colors_;
    std::vector<int> indices_;
};
