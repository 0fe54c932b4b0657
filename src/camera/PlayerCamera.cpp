#include "camera/PlayerCamera.h"

#include "camera/CameraManager.h"
#include "platform/render/Camera.h"
#include "replay/ReplayManager.h"

ENGINE_REGISTER_COMPONENT(PlayerCamera)

void PlayerCamera::Start() {
    index = -1;
    if (auto* cam = GetComponent<engine::Camera>()) cam->depth = -1;
}

void PlayerCamera::SwitchCameras() {
    index += 1;
    CycleCameraPositions();
}

void PlayerCamera::CycleCameraPositions() {
    if (index < 0 || index >= static_cast<int>(fixedCamPosition.size())) {
        bool wrapped = index >= 0;
        index = -1;
        cameraMode = CameraMode::Chase;
        ReplayManager* replay = ReplayManager::instance.get();
        if (wrapped && replay && replay->replayState == ReplayManager::ReplayState::Playing)
            if (auto* director = Vorn::CameraManager::instance.get()) director->ActivateCinematicCamera();
        return;
    }
    cameraMode = CameraMode::Fixed;
}

void PlayerCamera::Reflect(engine::Reflector& r) {
    engine::Field(r, "cameraMode", cameraMode);
    engine::Field(r, "target", target);
    engine::Field(r, "fixedCamPosition", fixedCamPosition);
    engine::Field(r, "index", index);
}
