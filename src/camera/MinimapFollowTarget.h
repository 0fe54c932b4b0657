// Keeps the top-down minimap camera over the player and, if wanted, turned with the player's heading.
#pragma once

#include "platform/core/Core.h"

class MinimapFollowTarget : public engine::Component {
    ENGINE_COMPONENT(MinimapFollowTarget)
  public:
    // The minimap serves only a screen.
    unsigned PresentationHooks() const override { return kUpdateHook | kLateUpdateHook; }
    engine::Ref<engine::GameObject> target;  // the player's racer, found by the tag "Player"
    float height = 100;                      // m, the camera's fixed height
    bool followPosition = false;
    bool followRotation = false;

    void Update() override;
    void LateUpdate() override;
    void Reflect(engine::Reflector& r) override;
};
