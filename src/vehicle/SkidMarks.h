// A second, simpler skid effect on one wheel: while the wheel slides sideways it drags a trail
// object along, and on ground tagged "Road" a road effect as well. Start and stop thresholds differ,
// so a slide does not flicker on and off around one value. Each slide leaves its own objects behind;
// they are removed trailLifetime seconds after the slide ends, so a long race does not pile them up.
#pragma once

#include "platform/core/Core.h"
#include "platform/physics/WheelCollider.h"

class SkidMarks : public engine::Component {
    ENGINE_COMPONENT(SkidMarks)
  public:
    // Trails are only ever seen.
    unsigned PresentationHooks() const override { return kUpdateHook; }
    engine::Ref<engine::WheelCollider> CorrespondingCollider;
    engine::Ref<engine::GameObject> skidTemplate;  // copied at the start of every slide
    float onSlip = 0.07f;                          // |sideways slip| above which a slide starts or goes on
    float offSlip = 0.01f;                         // |sideways slip| at or below which it ends
    bool debug = false;                            // log the slip every frame
    bool skiding = false;
    engine::Ref<engine::GameObject> skid;    // trail object of the current or last slide
    engine::Ref<engine::GameObject> road;    // road effect of the current or last slide
    engine::Ref<engine::GameObject> roadFX;  // template, copied on "Road" ground; may be empty
    float trailLifetime = 5;                 // seconds an ended slide's objects stay in the world

    void Reflect(engine::Reflector& r) override;
    void Update() override;
    void OnDestroy() override;

  private:
    // Hands the current slide's objects to the scene, to be removed after trailLifetime.
    void LetGoOfSlide();
};
