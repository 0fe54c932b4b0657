// The finish of a race against AI vehicles. aktifet reveals the finish when the player or a rival
// (tagged "hgs") reaches its volume. finishai decides the race at the line: a rival first fails the
// level (the rivals' drivers are switched off and their vehicles braked), the player first passes
// it. The first arrival decides: later arrivals change nothing.
//
// A level scene listens through onPlayerFirst / onRivalFirst (or reads the flags).
#pragma once

#include <functional>

#include "platform/carphysics/VehicleControl.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"

class aktifet : public engine::Component {
    ENGINE_COMPONENT(aktifet)
  public:
    engine::Ref<engine::GameObject> finishyeri;  // the finish to reveal

    void Reflect(engine::Reflector& r) override;
    void OnTriggerEnter(engine::Collider& other) override;
};

class finishai : public engine::Component {
    ENGINE_COMPONENT(finishai)
  public:
    // The AI drivers of the five rivals (any component that drives; switched off when they win).
    engine::Ref<engine::Component> bir, iki, uc, dort, bes;
    // The same five rivals' vehicle controllers.
    engine::Ref<carphysics::VehicleControl> abir, aiki, auc, adort, abes;
    engine::Ref<engine::GameObject> failmenu, finishmenu, sensor;

    bool playerFinished = false;  // the player reached the line first
    bool rivalFinished = false;   // a rival reached the line first
    std::function<void()> onPlayerFirst;
    std::function<void()> onRivalFirst;

    void Reflect(engine::Reflector& r) override;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    void RivalFirst();
    void PlayerFirst();
};
