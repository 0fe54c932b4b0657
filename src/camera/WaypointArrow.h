// Turns the scene's "WaypointArrow" object towards the player's next route node while racing, and
// hides it before the start and once the race is complete. Sits on the player's racer.
#pragma once

#include "platform/core/Core.h"
#include "replay/GhostVehicle.h"

namespace Vorn {
class Statistics;
}

class WaypointArrow : public engine::Component, public LiveRacerPart {
    ENGINE_COMPONENT(WaypointArrow)
  public:
    // The arrow is only ever seen.
    unsigned PresentationHooks() const override { return kUpdateHook; }
    engine::Ref<Vorn::Statistics> _stats;           // the racer's own
    engine::Ref<engine::GameObject> waypointArrow;  // the object named "WaypointArrow"
    float rotateSpeed = 2;
    bool show = true;

    void Start() override;
    void Update() override;
    void Reflect(engine::Reflector& r) override;
};

// Gives the "WaypointArrow" object its look: a solid arrow pointing along the object's forward.
class WaypointArrowModel : public engine::Component {
    ENGINE_COMPONENT(WaypointArrowModel)
  public:
    float length = 0.6f;  // m
    engine::Color color{1.0f, 0.8f, 0.1f, 1};

    void Awake() override;
    void Reflect(engine::Reflector& r) override;
};
