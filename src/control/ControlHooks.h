// What the on-screen controls ask of components in higher folders. Those components derive from
// these small interfaces, so the control folder finds them with an ordinary component lookup and
// never depends on their folders.
#pragma once

// The player's chase camera (camera/PlayerCamera): the camera button moves it to the next view.
class CameraSwitch {
  public:
    virtual ~CameraSwitch() = default;
    virtual void SwitchCameras() = 0;
};
