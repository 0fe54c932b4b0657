// The camera that follows the player's motorbike: the chase view and the views mounted on the bike,
// stepped through with the camera-switch input (chase, each mounted point in turn, chase again).
#pragma once

#include <vector>

#include "platform/core/Core.h"

class PlayerCamera : public engine::Component {
    ENGINE_COMPONENT(PlayerCamera)
public:
    enum class CameraMode { Chase = 0, Fixed = 1, FirstPerson = 2 };

    CameraMode cameraMode = CameraMode::Chase;
    engine::Ref<engine::GameObject> target;                      // the player's racer
    std::vector<engine::Ref<engine::Transform>> fixedCamPosition;  // the bike's mounted view points
    int index = -1;                                              // current mounted point; -1 in chase mode

    void Start() override;
    void Reflect(engine::Reflector& r) override;

    // Next view; wrapping back to the chase view during a replay hands over to the cinematic camera.
    void SwitchCameras();
    void CycleCameraPositions();
};

ENGINE_ENUM_NAMES(PlayerCamera::CameraMode, "Chase", "Fixed", "FirstPerson")
