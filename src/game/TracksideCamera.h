// The trackside camera: stands at the camera point nearest to the player's bike and follows it, as a
// television camera would, moving on to the next point when another one is clearly closer.
#pragma once

#include "platform/core/Core.h"

class TracksideCamera : public engine::Component {
    ENGINE_COMPONENT(TracksideCamera)
  public:
    engine::Ref<engine::Transform> cameraPoints;  // parent of the points; found by name when empty
    engine::Ref<engine::Transform> target;        // the player's racer when empty
    float switchRatio = 0.7f;                     // another point must be this much closer to take over

    void Start() override;
    void LateUpdate() override;
    void Reflect(engine::Reflector& r) override;

  private:
    int current_ = -1;
};
