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

bool RacerProximity::Current() const {
    return gathered_ && gatheredFrame_ == engine::Time::frameCount() &&
           gatheredRacers_ == scene_.CountOfType<SlipstreamRacer>();
}

void RacerProximity::Gather() {
    byX_.clear();
    // Inactive racers count too, where they stand.
    scene_.FindComponentsOfType<SlipstreamRacer>(found_, true);
    gatheredFrame_ = engine::Time::frameCount();
    gatheredRacers_ = scene_.CountOfType<SlipstreamRacer>();
    for (const engine::Component* c : found_) {
        const engine::Transform* root = c->transform()->root();
        byX_.push_back({root->position(), root});
    }
    std::sort(byX_.begin(), byX_.end(),
              [](const Racer& a, const Racer& b) { return a.position.x < b.position.x; });
    gathered_ = true;
}

template <class Near>
bool RacerProximity::AnyInBand(float x0, float x1, float band, const engine::Transform* self, Near near) {
    if (!Current()) Gather();
    auto it = std::lower_bound(byX_.begin(), byX_.end(), x0 - band,
                               [](const Racer& r, float x) { return r.position.x < x; });
    for (; it != byX_.end() && it->position.x <= x1 + band; ++it)
        if (it->root != self && near(it->position)) return true;
    return false;
}

// The bands along x are a little wider than the reach, so that rounding never drops a racer the
// exact tests take.
bool RacerProximity::AnyRacerWithin(Vector3 here, float reach, const engine::Transform* self) {
    return AnyInBand(here.x, here.x, reach * 1.001f + 0.01f, self,
                     [&](Vector3 p) { return (p - here).sqrMagnitude() <= reach * reach; });
}

bool RacerProximity::AnyRacerNearSegment(Vector3 from, Vector3 to, float reach,
                                         const engine::Transform* self) {
    const Vector3 along = to - from;
    const float length2 = along.sqrMagnitude();
    return AnyInBand(
        std::min(from.x, to.x), std::max(from.x, to.x), reach * 1.001f + 0.01f, self, [&](Vector3 p) {
            const float t =
                length2 > 0 ? std::clamp(Vector3::Dot(p - from, along) / length2, 0.0f, 1.0f) : 0.0f;
            // A hair over the reach, for the same reason.
            return (p - (from + along * t)).sqrMagnitude() <= reach * reach * 1.001f + 0.01f;
        });
}
