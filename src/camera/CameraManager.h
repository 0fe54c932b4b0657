// The race camera director: which of the race's cameras renders (starting grid, player, cinematic,
// and the orbit view that replays may switch to) and where the scene's single audio listener sits, so that
// what the player hears follows what the player sees. The minimap camera is on exactly while racing. One per
// race scene, through `instance`. It hears the race manager's events: the grid shows the
// starting-grid camera, the race's start (not a resume from a pause) the player camera, and the
// automatic replay the cinematic camera.
#pragma once

#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "race/RaceEvents.h"
#include "race/RaceHooks.h"
#include "race/RaceListening.h"
#include "replay/ReplayViewHooks.h"

namespace Vorn {

class CameraManager : public engine::Component,
                      public RaceCameraDirector,
                      public ReplayCameraSwitch,
                      public RaceEventListener {
    ENGINE_COMPONENT(CameraManager)
  public:
    // Switching the minimap camera serves only a screen.
    unsigned PresentationHooks() const override { return kUpdateHook; }
    static inline engine::Ref<CameraManager> instance;

    std::vector<engine::Ref<engine::Camera>> cameraList;  // the switchable cameras, filled at creation
    engine::Ref<engine::AudioListener> audioListener;     // the scene's only listener
    engine::Ref<engine::Camera> startingGridCamera;
    engine::Ref<engine::Camera> playerCamera;
    engine::Ref<engine::Camera> cinematicCamera;
    engine::Ref<engine::Camera> orbitCamera;    // optional: a replay view circling the player's bike
    engine::Ref<engine::Camera> minimapCamera;  // not switchable; follows the race state

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void Reflect(engine::Reflector& r) override;
    void OnRaceEvent(const RaceEvent& event) override;

    void ActivateStartingGridCamera() { Activate(startingGridCamera.get()); }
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

    RaceListening raceEvents_;
};

}  // namespace Vorn
