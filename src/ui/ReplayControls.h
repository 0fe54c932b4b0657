// The replay controls of the results and replay panels: watch the replay, pause, the speeds (slow,
// normal, fast, faster, backwards), the replay camera and the way back to the results. The panels'
// buttons call the static actions; this component adds the keyboard and gamepad and keeps the
// replay panel's speed readout. It sits on the race HUD.
//
// Keys: V (pad Y) watches the replay from the results. In the replay: Space or P (pad A) pauses and
// resumes, Left (pad LB) plays backwards, Down slow, Return or 1 normal, Right or 2 (pad RB) fast,
// Up or 4 faster, C (pad X) changes the camera, Escape or Backspace (pad B) goes back to the results.
#pragma once

#include <string>

#include "platform/core/Core.h"

class ReplayControls : public engine::Component {
    ENGINE_COMPONENT(ReplayControls)
  public:
    engine::Ref<engine::GameObject> speedLabel;  // the replay panel's readout ("2x", "PAUSED", ...)

    static constexpr float kSlowTimeScale = 0.5f;
    static constexpr int kFastSpeed = 2;
    static constexpr int kFasterSpeed = 4;
    static constexpr int kBackwardSpeed = -2;

    void Update() override;
    void LateUpdate() override;
    void Reflect(engine::Reflector& r) override;

    static void Watch();
    static void Pause();
    static void Slow();  // half the game's time at normal speed; again for normal
    static void Normal();
    static void Fast();
    static void Faster();
    static void Backwards();
    static void SwitchCamera();
    static void BackToResults();
    // What the speed readout says now.
    static std::string SpeedText();
};
