// The direction indicator on the player's vehicle: an arrow over the roof that turns to point at its
// target on the ground plane while it is switched on. Hidden when off or without a target.
#pragma once

#include "platform/core/Core.h"

class FlashLight : public engine::Component {
    ENGINE_COMPONENT(FlashLight)
  public:
    engine::Ref<engine::Transform> tTarget;  // what it points at
    bool isActive = false;
    engine::Ref<engine::GameObject> arrow;  // the drawn arrow (a child); points along its own forward

    void Reflect(engine::Reflector& r) override;
    void LateUpdate() override;
};
