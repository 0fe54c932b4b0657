// The phone's on-screen controls on the race HUD: two layouts (touch steering with left and right
// buttons, tilt steering), the one chosen in the stored settings shown, and every on-screen button
// below it wired to its action before the player's first frame.
#pragma once

#include "platform/core/Core.h"

class PlayerControl;

class MobileControlManager : public engine::Component {
    ENGINE_COMPONENT(MobileControlManager)
  public:
    static constexpr const char* kMobileControlTypeKey = "MobileControlType";  // "Touch" or "Tilt"

    static inline engine::Ref<MobileControlManager> instance;

    engine::Ref<PlayerControl> playerControl;    // the player controller served, set by UpdateControls
    engine::Ref<engine::GameObject> touchPanel;  // layout with the steer-left and steer-right buttons
    engine::Ref<engine::GameObject> tiltPanel;   // layout for tilt steering

    // Shows the stored layout, tells the controller how to steer and wires the buttons.
    void UpdateControls(PlayerControl& control);
    // Wires every active on-screen button below this object to its action.
    void SetMobileUiButtons();

    void Awake() override;
    void OnDestroy() override;
    void Reflect(engine::Reflector& r) override;
};
