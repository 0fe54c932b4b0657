// Coupling a trailer and the delivery it starts. baglama sits on both halves of a coupling: the
// trailer's hitch volume and the tow ball of a vehicle. When a vehicle's tow ball enters the
// trailer's hitch, the trailer (the root of the hitch) gets "AttachTrailer" with the vehicle's
// controller and couples. The trailer's attach point then stores "hedefs" = 1; sistem sees it on
// its next frame and shows the destination.
#pragma once

#include <functional>

#include "platform/core/Core.h"
#include "platform/physics/Collider.h"

class baglama : public engine::Component {
    ENGINE_COMPONENT(baglama)
  public:
    void OnTriggerEnter(engine::Collider& other) override;
};

class sistem : public engine::Component {
    ENGINE_COMPONENT(sistem)
  public:
    engine::Ref<engine::GameObject> hedefyeri;  // the destination
    std::function<void()> onDestination;        // after the destination appeared; may be empty

    void Reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;
};
