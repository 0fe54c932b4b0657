// On the player's vehicle in a time-trial scene: the vehicle rolls up to the start line (driven by
// the AI when the race manager's timeTrialAutoDrive is set) and the race clock starts when it
// crosses the line, in place of the start countdown.
#pragma once

#include "platform/core/Core.h"

class TimeTrialConfig : public engine::Component {
    ENGINE_COMPONENT(TimeTrialConfig)
  public:
    bool runningRoutine = false;  // true once the start routine has begun

    // Line crossed: clocks start, the player takes over; the starter removes itself a second later.
    engine::Routine StartTimeTrial();
    // What a collider's object entering the vehicle's trigger volume does.
    void HandleTriggerEnter(engine::GameObject& other);

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void Reflect(engine::Reflector& r) override;
};
