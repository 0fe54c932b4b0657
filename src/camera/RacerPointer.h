// An icon high above a racer, turning with it, for the minimap camera. Made by the race manager
// from a template with `target` pointing at the racer.
#pragma once

#include "platform/core/Core.h"
#include "race/RaceHooks.h"

class RacerPointer : public engine::Component, public RacerFollower {
    ENGINE_COMPONENT(RacerPointer)
  public:
    // The minimap icon is only ever seen.
    unsigned PresentationHooks() const override { return kUpdateHook; }
    engine::Ref<engine::Transform> target;  // the racer
    float height = 25;                      // m above the racer's starting height
    float wantedHeight = 0;                 // the pointer's fixed height, set before the first frame

    void FollowRacer(engine::Transform* racer) override { target = racer; }

    void Start() override;
    void Update() override;
    void Reflect(engine::Reflector& r) override;
};
