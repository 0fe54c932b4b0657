/*
 * Turns keys, gamepad buttons and panel clicks into calls on the replay manager, and shows the
 * resulting speed as text. The actions are static and look up what they act on at each call, so
 * they do nothing when it isn't there. Update picks the keys to listen to from the race state;
 * LateUpdate then writes SpeedText to the label. Slow motion isn't a playback speed of its own: it
 * is speed 1 with a time scale between 0 and 1.
 */
#include "ui/ReplayControls.h"

#include "platform/input/Input.h"
#include "platform/widgets/Widgets.h"
#include "race/RaceManager.h"
#include "replay/ReplayManager.h"
#include "replay/ReplayViewHooks.h"

ENGINE_REGISTER_COMPONENT(ReplayControls)

namespace {

using engine::Input;
using engine::KeyCode;

ReplayManager* Replay() {
    return ReplayManager::instance.get();
}

// True if at least one of the keys went down in this frame; a key that is held doesn't repeat the
// action.
bool Pressed(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys)
        if (Input::GetKeyDown(k)) return true;
    return false;
}

}  // namespace

void ReplayControls::Watch() {
    if (ReplayManager* r = Replay()) r->ViewReplay();
}

void ReplayControls::Pause() {
    if (ReplayManager* r = Replay()) r->PauseReplay();
}

void ReplayControls::Slow() {
    ReplayManager* r = Replay();
    if (!r) return;
    float scale = engine::Time::timeScale();
    // Has to be read before the next call resets the time scale. From speed 4 it is false, so
    // playback ends at speed 1 and scale 0.5; pressed again, it is true and the scale stays at 1.
    bool slow = r->PlaybackSpeed == 1 && scale > 0 && scale < 1;
    r->AdjustPlaybackSpeed(1);  // from any speed (1 included) to 1, and the time scale back to 1
    if (!slow) engine::Time::SetTimeScale(kSlowTimeScale);
}

void ReplayControls::Normal() {
    if (ReplayManager* r = Replay()) r->AdjustPlaybackSpeed(1);
}

void ReplayControls::Fast() {
    if (ReplayManager* r = Replay()) r->AdjustPlaybackSpeed(kFastSpeed);
}

void ReplayControls::Faster() {
    if (ReplayManager* r = Replay()) r->AdjustPlaybackSpeed(kFasterSpeed);
}

void ReplayControls::Backwards() {
    if (ReplayManager* r = Replay()) r->AdjustPlaybackSpeed(kBackwardSpeed);
}

void ReplayControls::SwitchCamera() {
    if (auto* cameras = engine::FindObjectOfType<ReplayCameraSwitch>()) cameras->SwicthBetweenReplayCameras();
}

void ReplayControls::BackToResults() {
    if (ReplayManager* r = Replay()) r->ExitReplay();
}

std::string ReplayControls::SpeedText() {
    ReplayManager* r = Replay();
    if (!r) return "";
    if (r->PlaybackSpeed == 0) return "PAUSED";
    float scale = engine::Time::timeScale();
    // Must come before the plain number, or slow motion would read "1x".
    if (r->PlaybackSpeed == 1 && scale > 0 && scale < 1) return "SLOW";
    // The arrows stand for the sign: -2 gives "<< 2x".
    if (r->PlaybackSpeed < 0) return "<< " + std::to_string(-r->PlaybackSpeed) + "x";
    return std::to_string(r->PlaybackSpeed) + "x";
}

void ReplayControls::Update() {
    RaceManager* rm = RaceManager::instance.get();
    if (!rm || !Replay()) return;
    using S = RaceManager::RaceState;
    // On the results only watching is on offer; the return keeps the replay keys from acting
    // there.
    if (rm->_raceState == S::Complete) {
        if (Pressed({KeyCode::V, engine::JoystickButton(3)})) Watch();
        return;
    }
    if (rm->_raceState != S::Replay) return;
    if (Pressed({KeyCode::Space, KeyCode::P, engine::JoystickButton(0)})) Pause();
    if (Pressed({KeyCode::LeftArrow, engine::JoystickButton(4)})) Backwards();
    if (Pressed({KeyCode::DownArrow})) Slow();
    if (Pressed({KeyCode::Return, KeyCode::Alpha1})) Normal();
    if (Pressed({KeyCode::RightArrow, KeyCode::Alpha2, engine::JoystickButton(5)})) Fast();
    if (Pressed({KeyCode::UpArrow, KeyCode::Alpha4})) Faster();
    if (Pressed({KeyCode::C, engine::JoystickButton(2)})) SwitchCamera();
    // The checks above don't exclude each other, so keys pressed in the same frame each act, with
    // leaving last.
    if (Pressed({KeyCode::Escape, KeyCode::Backspace, engine::JoystickButton(1)})) BackToResults();
}

// After every control of the frame, the panel's buttons included, has had its say.
void ReplayControls::LateUpdate() {
    if (engine::GameObject* label = speedLabel.get())
        if (auto* text = label->GetComponent<engine::Text>()) text->text = SpeedText();
}

void ReplayControls::Reflect(engine::Reflector& r) {
    engine::Field(r, "speedLabel", speedLabel);
}
