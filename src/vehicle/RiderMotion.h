// Chooses how the rider's clips blend from what the bike does: tucked in behind the screen on a
// fast straight, hanging off into the lean, looking back over the shoulder when asked (the player's
// look-back view) and celebrating, arms up, once the racer has finished. The lean clip is sampled
// by the bike's lean rather than played; the others fade in and out.
#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Core.h"

class IKRacer;
class Motorbike_Controller;

class RiderMotion : public engine::Component {
    ENGINE_COMPONENT(RiderMotion)
  public:
    // The rider's pose is only ever seen.
    unsigned PresentationHooks() const override { return kUpdateHook; }
    engine::Ref<engine::Animator> animator;      // the rider's, found at start when empty
    engine::Ref<Motorbike_Controller> bike;      // found at start on the root when empty
    engine::Ref<engine::GameObject> lookTarget;  // the head's look target, moved behind to look back
    engine::Ref<IKRacer> ik;                     // the rider's, found at start when empty
    float tuckSpeedShare = 0.55f;                // of the top speed, above which the rider tucks
    float crouch = 0;                            // 0..1, the tuck weight at rest (sport bikes sit low)
    float fadeRate = 3;                          // layer weight per second
    bool lookingBack = false;                    // set while the player looks back
    bool celebrating = false;                    // set once the racer has finished
    float lookAheadZ = 6;                        // m, the look target's distance ahead
    float lookBehindZ = -8;                      // m, where it goes to look back

    void Start() override;
    void Update() override;
    void Reflect(engine::Reflector& r) override;

    // The lean layer's time for a bike lean (degrees, negative to the right): 0 s full left,
    // 1 s upright, 2 s full right.
    static float LeanClipTime(float lean, float maxLean);

  private:
    // While celebrating the hands leave the grips (the feet stay on the pegs); kept here meanwhile.
    engine::Ref<engine::GameObject> heldRightGrip_, heldLeftGrip_;
    void ReleaseGrips(bool release);
};
