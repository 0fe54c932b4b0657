// Where the racers are, gathered once a physics step and once a frame for every bike that asks
// whether another racer is near (the slipstream's and the AI sensors' test before their rays), and
// again whenever a racer has come or gone. Each bike walking the whole field would
// cost the square of the field; sorted along one axis, a question costs the few racers near it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Core.h"
#include "vehicle/VehicleHooks.h"

class RacerProximity : public engine::SceneSystem {
  public:
    explicit RacerProximity(engine::Scene& scene) : scene_(scene) {}
    // Whether a racer other than the one under `self` has its root within `reach` of `here` (the
    // distance from root to root, as the racers stand in this physics step).
    bool AnyRacerWithin(engine::Vector3 here, float reach, const engine::Transform* self);
    // The same for the distance from a racer's root to the segment from `from` to `to`: a ray along
    // the segment can only meet a racer whose colliders reach that far from its root.
    bool AnyRacerNearSegment(engine::Vector3 from, engine::Vector3 to, float reach,
                             const engine::Transform* self);
    // The racers move in the step: the next question gathers them again.
    void OnFixedStep(float dt) override { gathered_ = false; }
    // Whether the racers gathered can still stand for the field: no step since, the same frame, and
    // as many racers.
    bool Current() const;

  private:
    struct Racer {
        engine::Vector3 position;
        const engine::Transform* root;  // compared with the asking racer's, never followed
    };
    void Gather();
    // The racers whose x lies within `band` of the range from x0 to x1 (x0 <= x1).
    template <class Near>
    bool AnyInBand(float x0, float x1, float band, const engine::Transform* self, Near near);

    engine::Scene& scene_;  // the system lives inside its scene
    bool gathered_ = false;
    int64_t gatheredFrame_ = -1;
    size_t gatheredRacers_ = 0;
    std::vector<Racer> byX_;                 // every racer root of the scene, in order of x
    std::vector<engine::Component*> found_;  // kept, so that a gathering allocates nothing
};
