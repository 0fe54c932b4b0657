// A volume in the free-ride world that shows one of the free-ride cameras while the player's car is
// inside it (the lorry park's view from above, for backing onto the trailer) and hands the choice
// back to the camera button on the way out. The first time in, the guidance arrow goes and the
// checkpoints appear.
#pragma once

#include "platform/core/Core.h"
#include "world/CameraManager.h"
#include "world/TriggerVolume.h"

class TrailerCamera : public engine::Component {
    ENGINE_COMPONENT(TrailerCamera)
  public:
    engine::Ref<CameraManager> manager;           // the scene's, found when it starts
    int cameraIndex = 0;                          // the camera of `manager` shown inside
    engine::Ref<engine::GameObject> helpArrow;    // removed on the first entry
    engine::Ref<engine::GameObject> checkPoints;  // hidden until the first entry

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void Reflect(engine::Reflector& r) override;

  private:
    world::Occupants occupants_;
};
