// A car is longer and wider than a bike: on the player's car the race's chase view sits further
// back and higher, so the whole car and the road ahead of it show.
#pragma once

#include "platform/core/Core.h"

class CarChaseView : public engine::Component {
    ENGINE_COMPONENT(CarChaseView)
  public:
    float distance = 7.0f;      // m behind at rest
    float height = 2.3f;        // m above the car
    float lookAtHeight = 0.9f;  // m above the car's origin

    void Start() override;
    void Reflect(engine::Reflector& r) override;
};
