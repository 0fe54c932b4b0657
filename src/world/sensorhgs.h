// A toll gate's sensor: the player's vehicle driving through pays the toll from the wallet (150,
// only when the wallet holds that much) and the gate beeps either way.
#pragma once

#include "garage/T_Money.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "world/TriggerVolume.h"

class sensorhgs : public engine::Component {
    ENGINE_COMPONENT(sensorhgs)
  public:
    engine::Ref<T_Money> para;             // the wallet; the scene's first when empty
    engine::Ref<engine::AudioSource> ses;  // the beep

    void Reflect(engine::Reflector& r) override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

  private:
    world::Occupants inside_;  // a vehicle of several colliders pays once a pass
};
