/*
 * Looks the cameras up by name once, on the first enable, then switches by disabling the whole
 * list and enabling one. NextCam moves CameraID and hands it to ActivateCam, which never writes
 * it, so the next step counts from the last chosen camera even while a direct call shows another.
 */
#include "world/CameraManager.h"

ENGINE_REGISTER_COMPONENT(CameraManager)

void CameraManager::Reflect(engine::Reflector& r) {
    engine::Field(r, "Cams", Cams);
    engine::Field(r, "camerasName", camerasName);
    engine::Field(r, "canChangeCamera", canChangeCamera);
    engine::Field(r, "CameraID", CameraID);
}

void CameraManager::OnEnable() {
    if (found_) return;
    found_ = true;
    StartCoroutine(FindCameras(), "FindCameras");
}

engine::Routine CameraManager::FindCameras() {
    // A name that finds nothing leaves its slot null, so Cams keeps the indices of camerasName.
    Cams.assign(camerasName.size(), engine::Ref<engine::Camera>());
    canChangeCamera = true;
    // The cameras' objects may be made later in the same frame.
    co_await engine::WaitForEndOfFrame{};
    for (size_t i = 0; i < camerasName.size(); ++i)
        if (engine::GameObject* go = engine::FindGameObject(camerasName[i]))
            Cams[i] = go->GetComponent<engine::Camera>();
    ActivateCam(CameraID);
}

void CameraManager::NextCam() {
    if (!canChangeCamera || Cams.empty()) return;
    CameraID = CameraID + 1 >= static_cast<int>(Cams.size()) ? 0 : CameraID + 1;
    ActivateCam(CameraID);
}

void CameraManager::ActivateCam(int index) {
    // A bad index returns before the loop, so the camera in view stays on.
    if (index < 0 || index >= static_cast<int>(Cams.size())) return;
    for (auto& cam : Cams)
        if (engine::Camera* c = cam.get()) c->SetEnabled(false);
    if (engine::Camera* c = Cams[static_cast<size_t>(index)].get()) c->SetEnabled(true);
}
