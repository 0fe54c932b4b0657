/*
 * Connects on-screen buttons to the rest of the race in two ways. Driving buttons are stored in
 * the InputManager's mobile record, to be read from there, while camera, respawn and pause buttons
 * get click listeners that act directly. UpdateControls must choose the panel first, because the
 * wiring pass finds only active buttons.
 */
#include "control/MobileControlManager.h"

#include "control/ControlHooks.h"
#include "control/InputManager.h"
#include "control/PlayerControl.h"
#include "control/UIButton.h"
#include "platform/store/Preferences.h"
#include "race/RaceHooks.h"

ENGINE_REGISTER_COMPONENT(MobileControlManager)

void MobileControlManager::Awake() {
    instance = this;
    // The default is written only when no choice is stored, so a layout picked earlier is kept.
    if (!engine::Preferences::HasKey(kMobileControlTypeKey))
        engine::Preferences::SetString(kMobileControlTypeKey, "Touch");
}

void MobileControlManager::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void MobileControlManager::UpdateControls(PlayerControl& control) {
    // Any other stored text leaves both panels and the steering type as they were; the buttons
    // that are active still get wired.
    std::string type = engine::Preferences::GetString(kMobileControlTypeKey);
    if (type == "Touch") {
        if (touchPanel) touchPanel->SetActive(true);
        if (tiltPanel) tiltPanel->SetActive(false);
        control.mobileSteerType = PlayerControl::MobileSteerType::TouchSteer;
    } else if (type == "Tilt") {
        if (touchPanel) touchPanel->SetActive(false);
        if (tiltPanel) tiltPanel->SetActive(true);
        control.mobileSteerType = PlayerControl::MobileSteerType::TiltToSteer;
    }
    playerControl = &control;
    SetMobileUiButtons();
}

void MobileControlManager::SetMobileUiButtons() {
    // Without an InputManager nothing is wired, including the camera, respawn and pause buttons
    // that do not use its record.
    if (!InputManager::instance) return;
    MobileInput& mobile = InputManager::instance->mobileInput;
    // Only buttons on the shown layout: the hidden panel's are inactive and not found.
    for (UIButton* button : GetComponentsInChildren<UIButton>()) {
        // When two active buttons share a driving action, the one found last takes the slot.
        switch (button->buttonAction) {
            case UIButton::ButtonAction::Accelerate:
                mobile.accelerate = button;
                break;
            case UIButton::ButtonAction::Brake:
                mobile.brake = button;
                break;
            case UIButton::ButtonAction::Handbrake:
                mobile.handBrake = button;
                break;
            case UIButton::ButtonAction::SteerLeft:
                mobile.steerLeft = button;
                break;
            case UIButton::ButtonAction::SteerRight:
                mobile.steerRight = button;
                break;
            case UIButton::ButtonAction::Nitro:
                mobile.nitro = button;
                break;
            case UIButton::ButtonAction::SwitchCamera:
                // CameraSwitch is not itself a component, so the cast across to Component is what
                // allows an engine reference to be held. With no camera in the scene the button
                // gets no listener.
                if (auto* camera =
                        dynamic_cast<engine::Component*>(engine::FindObjectOfType<CameraSwitch>())) {
                    engine::Ref<engine::Component> cam(camera);
                    button->AddClickListener([cam] {
                        // The reference is resolved at the click, so a camera destroyed since the
                        // wiring makes the click do nothing.
                        if (auto* view = dynamic_cast<CameraSwitch*>(cam.get())) view->SwitchCameras();
                    });
                }
                break;
            case UIButton::ButtonAction::Respawn: {
                engine::Ref<MobileControlManager> self(this);
                button->AddClickListener([self] {
                    // playerControl is read at the click, not captured, so the button follows a
                    // controller set by a later UpdateControls.
                    if (self && self->playerControl) self->playerControl->Respawn();
                });
                break;
            }
            case UIButton::ButtonAction::Pause:
                // The HUD is looked up here only to decide whether to wire the button. The click
                // looks it up again and so never relies on a pointer kept from this moment.
                if (FindHook<RaceHud>(*scene())) {
                    engine::Ref<MobileControlManager> self(this);
                    button->AddClickListener([self] {
                        if (self)
                            if (RaceHud* ui = FindHook<RaceHud>(*self->scene())) ui->PauseResume();
                    });
                }
                break;
        }
    }
}

void MobileControlManager::Reflect(engine::Reflector& r) {
    engine::Field(r, "playerControl", playerControl);
    engine::Field(r, "touchPanel", touchPanel);
    engine::Field(r, "tiltPanel", tiltPanel);
}
