#include "vehicle/RacerProximity.h"

#include <algorithm>

using engine::Vector3;

namespace {
// Every scene gets one; a scene without racers never gathers any.
const engine::SceneSystemRegistration registration{
    60, [](engine::Scene& scene) -> std::unique_ptr<engine::SceneSystem> {
        return std::make_unique<RacerProximity>(scene);
    }};
}  // namespace

void RacerProximity::Gather() {
    byX_.clear();
    // Inactive racers count too, where they stand.
    scene_.FindObjectsOfType(found_, true);
    for (SlipstreamRacer* r : found_)
        if (auto* c = dynamic_cast<engine::Component*>(r)) {
            const engine::Transform* root = c->transform()->root();
            byX_.push_back({root->position(), root});
        }
    std::sort(byX_.begin(), byX_.end(),
              [](const Racer& a, const Racer& b) { return a.position.x < b.position.x; });
    gathered_ = true;
}

bool RacerProximity::AnyRacerWithin(Vector3 here, float reach, const engine::Transform* self) {
    if (!gathered_) Gather();
    // The band along x is a little wider than the reach, so that rounding never drops a racer the
    // exact test below would take.
    const float band = reach * 1.001f + 0.01f;
    auto it = std::lower_bound(byX_.begin(), byX_.end(), here.x - band,
                               [](const Racer& r, float x) { return r.position.x < x; });
    for (; it != byX_.end() && it->position.x <= here.x + band; ++it)
        if (it->root != self && (it->position - here).sqrMagnitude() <= reach * reach) return true;
    return false;
}
