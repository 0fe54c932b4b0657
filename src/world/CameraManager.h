// The free-ride camera switcher (the race's camera director is Vorn::CameraManager): the cameras
// named in `camerasName`, of which exactly one renders. `NextCam` steps through them (the free-ride
// screen's camera button and key); `ActivateCam` shows one without changing the choice, for the
// trailer-camera volumes.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/render/Camera.h"

class CameraManager : public engine::Component {
    ENGINE_COMPONENT(CameraManager)
  public:
    std::vector<engine::Ref<engine::Camera>> Cams;  // filled when it starts, from camerasName
    std::vector<std::string> camerasName;           // the cameras' objects, in switching order
    bool canChangeCamera = true;                    // NextCam works only while set
    int CameraID = 0;                               // the camera NextCam chose

    void OnEnable() override;
    void NextCam();
    void ActivateCam(int index);
    void Reflect(engine::Reflector& r) override;

  private:
    engine::Routine FindCameras();
    bool found_ = false;
};
