/*
 * Chooses which camera shows the race and keeps the one audio listener on it. Waking creates the
 * listener, lists the scene's cameras and joins the race events; those events then switch between
 * the grid, player and cinematic views. The minimap camera stays outside the list and follows the
 * race state frame by frame instead.
 */
#include "camera/CameraManager.h"

#include "camera/PlayerCamera.h"
#include "race/RaceManager.h"

ENGINE_REGISTER_COMPONENT(Vorn::CameraManager)

namespace Vorn {

void CameraManager::Awake() {
    instance = this;
    // The listener and the list come before joining, because an event may switch cameras and needs
    // both.
    CreateAudioListener();
    AddCamerasToCameraList();
    raceEvents_.Join(*scene(), this);
}

void CameraManager::Start() {
    raceEvents_.Join(*scene(), this);  // a race manager made after this director woke
}

void CameraManager::OnDestroy() {
    // Leaves the events so that none is delivered to a destroyed object.
    raceEvents_.Leave(this);
}

void CameraManager::OnRaceEvent(const RaceEvent& event) {
    using State = RaceManager::RaceState;
    // The event carries race states as plain integers, hence the casts; kinds not named here leave
    // the cameras as they are.
    switch (event.kind) {
        case RaceEvent::Kind::OnGrid:
            ActivateStartingGridCamera();
            break;
        case RaceEvent::Kind::StateChange:
            // Back from a pause the race goes on in the view the player had.
            if (event.number == static_cast<int>(State::Racing) &&
                event.fromState != static_cast<int>(State::Paused))
                ActivatePlayerCamera();
            break;
        case RaceEvent::Kind::ReplayStart:
            ActivateCinematicCamera();
            break;
        default:
            break;
    }
}

void CameraManager::CreateAudioListener() {
    engine::GameObject* go = scene()->CreateGameObject("AudioListener");
    audioListener = go->AddComponent<engine::AudioListener>();
    // Listeners that came with the scene are removed, leaving the one that moves with the active
    // camera.
    for (engine::AudioListener* other : scene()->FindObjectsOfType<engine::AudioListener>(true))
        if (other != audioListener.get()) engine::Destroy(other);
}

void CameraManager::AddCamerasToCameraList() {
    for (const engine::Ref<engine::Camera>& cam :
         {startingGridCamera, playerCamera, cinematicCamera, orbitCamera}) {
        // Camera slots may be empty, and two may hold the same camera; it is listed once.
        if (!cam) continue;
        bool listed = false;
        for (const auto& c : cameraList) listed = listed || c == cam;
        if (!listed) cameraList.push_back(cam);
    }
}

// The camera must be in the list: for one that is not, every listed camera is switched off and
// none on. Null changes nothing.
void CameraManager::Activate(engine::Camera* camera) {
    if (!camera) return;
    for (const auto& entry : cameraList) {
        engine::Camera* c = entry.get();
        if (!c) continue;
        if (c == camera) {
            c->SetEnabled(true);
            SetAudioListerParent(c->transform());
        } else {
            c->SetEnabled(false);
        }
    }
}

void CameraManager::SetAudioListerParent(engine::Transform* t) {
    engine::AudioListener* listener = audioListener.get();
    if (!listener || !t) return;
    engine::Transform* lt = listener->transform();
    // The local pose is cleared after the change of parent, so the listener sits exactly at the
    // camera and faces its way.
    lt->SetParent(t, false);
    lt->SetLocalPosition(engine::Vector3(0, 0, 0));
    lt->SetLocalRotation(engine::Quaternion::identity());
}

void CameraManager::Update() {
    RaceManager* rm = RaceManager::instance.get();
    // Polled each frame, so a pause hides the minimap and resuming shows it again; with no race
    // manager it keeps its last state.
    if (!minimapCamera || !rm) return;
    minimapCamera->SetEnabled(rm->_raceState == RaceManager::RaceState::Racing);
}

// With an orbit camera in the scene the replay views run cinematic, orbit, then the player camera's
// views; without one, cinematic goes straight to the player camera.
void CameraManager::SwicthBetweenReplayCameras() {
    // The enabled camera is the only record of the current view. Once on the player camera,
    // further calls step through its own views and do not return to the cinematic one. With none
    // of the three enabled, nothing happens.
    if (cinematicCamera && cinematicCamera->enabled()) {
        if (orbitCamera)
            ActivateOrbitCamera();
        else
            ActivatePlayerCamera();
    } else if (orbitCamera && orbitCamera->enabled()) {
        ActivatePlayerCamera();
    } else if (playerCamera && playerCamera->enabled()) {
        if (auto* pc = playerCamera->GetComponent<PlayerCamera>()) pc->SwitchCameras();
    }
}

// The listener and camera list are not reflected, as Awake builds them from these fields.
void CameraManager::Reflect(engine::Reflector& r) {
    engine::Field(r, "startingGridCamera", startingGridCamera);
    engine::Field(r, "playerCamera", playerCamera);
    engine::Field(r, "cinematicCamera", cinematicCamera);
    engine::Field(r, "orbitCamera", orbitCamera);
    engine::Field(r, "minimapCamera", minimapCamera);
}

}  // namespace Vorn
