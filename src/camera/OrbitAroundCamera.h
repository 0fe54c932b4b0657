// A camera that circles the player's bike slowly at a fixed distance and height, looking at it. It
// turns on unscaled time, so it keeps circling while a replay is paused. With the defaults one
// circle takes 72 seconds.
#pragma once

#include "platform/core/Core.h"

class OrbitAroundCamera : public engine::Component {
    ENGINE_COMPONENT(OrbitAroundCamera)
  public:
    // A camera serves only a screen.
    unsigned PresentationHooks() const override { return kUpdateHook | kLateUpdateHook; }
    engine::Ref<engine::GameObject> target;  // what to circle; the object tagged "Player" when empty
    float distance = 7;                      // m, horizontal
    float height = 1;                        // m above the target's origin
    float rotateSpeed = 5;                   // degrees a second
    float x = 0;                             // degrees, the camera's heading about the target

    void Update() override;
    void LateUpdate() override;
    void Reflect(engine::Reflector& r) override;
};
