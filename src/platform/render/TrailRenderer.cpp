/*
 * Records the object's path as timed points and derives width, colour and bounds from them.
 * LateUpdate feeds the game time to Advance, which expires, records and then checks for
 * self-destruction; the age fraction uses the time stored there.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TrailRenderer)

void TrailRenderer::Reflect(Reflector& r) {
    Renderer::Reflect(r);
    Field(r, "time", time);
    Field(r, "startWidth", startWidth);
    Field(r, "endWidth", endWidth);
    Field(r, "startColor", startColor);
    Field(r, "endColor", endColor);
    Field(r, "minVertexDistance", minVertexDistance);
    Field(r, "emitting", emitting);
    Field(r, "autodestruct", autodestruct);
}

void TrailRenderer::OnEnable() {
    now_ = Time::time();
}

void TrailRenderer::LateUpdate() {
    Advance(Time::time());
}

void TrailRenderer::Advance(float now) {
    now_ = now;
    // A point exactly `time` old still stays: born at 10 with time 5, it survives at 15 and goes
    // after that.
    std::erase_if(points_, [&](const Point& p) { return now - p.birth > time; });
    if (emitting && transform()) {
        Vector3 pos = transform()->position();
        float minSq = minVertexDistance * minVertexDistance;
        // An empty trail takes a point without a distance test, so an emitting object at rest
        // always has one.
        if (points_.empty() || (pos - points_.back().position).sqrMagnitude() >= minSq)
            points_.push_back({pos, now});
    }
    if (!points_.empty()) hadPoints_ = true;
    // Recording has already refilled an emptied trail by now, so this fires only once emitting is
    // off. hadPoints_ spares a trail that has not started yet.
    if (autodestruct && hadPoints_ && points_.empty() && gameObject()) engine::Destroy(gameObject());
}

float TrailRenderer::AgeFraction(const Point& p) const {
    // A lifetime of zero counts as fully aged, which avoids the division. At time 5, an age of 2
    // gives 0.4.
    return time > 0 ? Mathf::Clamp01((now_ - p.birth) / time) : 1.0f;
}

float TrailRenderer::WidthAt(float f) const {
    return Mathf::Lerp(startWidth, endWidth, f);
}
Color TrailRenderer::ColorAt(float f) const {
    return Color::Lerp(startColor, endColor, f);
}

Bounds TrailRenderer::worldBounds() const {
    Bounds b;
    if (points_.empty()) return b;
    // Half the wider end is added on all axes, since the ribbon turns to the camera and may extend
    // in any direction.
    float w = std::max(startWidth, endWidth) * 0.5f;
    Vector3 e(w, w, w);
    b.SetMinMax(points_[0].position - e, points_[0].position + e);
    for (const Point& p : points_) {
        b.Encapsulate(p.position - e);
        b.Encapsulate(p.position + e);
    }
    return b;
}

}  // namespace engine
