// The race camera director: which of the race's cameras renders (starting grid, player, cinematic,
// and the orbit view that replays may switch to) and where the scene's single audio listener sits, so that
// what the player hears follows what the player sees. The minimap camera is on exactly while racing. One per
// race scene, through `instance`.
#pragma once

#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "race/RaceHooks.h"
#include "replay/ReplayViewHooks.h"

namespace Vorn {

class CameraManager : public engine::Component, public RaceCameraDirector, public ReplayCameraSwitch {
    ENGINE_COMPONENT(CameraManager)
  public:
    static inline engine::Ref<CameraManager> instance;

    std::vector<engine::Ref<engine::Camera>> cameraList;  // the switchable cameras, filled at creation
    engine::Ref<engine::AudioListener> audioListener;     // the scene's only listener
    engine::Ref<engine::Camera> startingGridCamera;
    engine::Ref<engine::Camera> playerCamera;
    engine::Ref<engine::Camera> cinematicCamera;
    engine::Ref<engine::Camera> orbitCamera;    // optional: a replay view circling the player's bike
    engine::Ref<engine::Camera> minimapCamera;  // not switchable; follows the race state

    void Awake() override;
    void Update() override;
    void Reflect(engine::Reflector& r) override;

    void ActivateStartingGridCamera() override { Activate(startingGridCamera.get()); }
    void ActivatePlayerCamera() override { Activate(playerCamera.get()); }
    void ActivateCinematicCamera() override { Activate(cinematicCamera.get()); }
    void ActivateOrbitCamera() { Activate(orbitCamera.get()); }
    void SetAudioListerParent(engine::Transform* t);
    void SwicthBetweenReplayCameras() override;
    void CreateAudioListener();
    void AddCamerasToCameraList();

  private:
    // Enables `camera` alone among the switchable ones; an unassigned camera changes nothing.
    void Activate(engine::Camera* camera);
};

}  // namespace Vorn
