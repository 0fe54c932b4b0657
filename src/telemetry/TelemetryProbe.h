// Put on each racer by the recorder at the start: tells it of the racer's collisions.
#pragma once

#include "platform/core/Core.h"

class TelemetryProbe : public engine::Component {
    ENGINE_COMPONENT(TelemetryProbe)
  public:
    void OnCollisionEnter(const engine::Collision& collision) override;
};
