// Leaves a ribbon behind its object: a point is recorded whenever the object has moved
// minVertexDistance, points older than `time` drop off, and the ribbon narrows and fades from the
// head (start) to the tail (end). It is drawn facing the camera.
#pragma once

#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/Renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
    ENGINE_COMPONENT(TrailRenderer)
  public:
    struct Point {
        Vector3 position;
        float birth = 0;  // game time the point was recorded
    };

    float time = 5.0f;  // seconds a point stays
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;  // metres
    bool emitting = true;
    // Destroy the object once the trail has no points left (after it had some).
    bool autodestruct = false;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void LateUpdate() override;

    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    const std::vector<Point>& points() const { return points_; }
    // Fraction of the trail's life a point has used (0 at the head .. 1 when it drops off).
    float AgeFraction(const Point& p) const;
    float WidthAt(float ageFraction) const;
    Color ColorAt(float ageFraction) const;
    Bounds worldBounds() const override;
    // Records and expires points as LateUpdate does, at a given game time (tests drive it).
    void Advance(float now);

  private:
    std::vector<Point> points_;
    float now_ = 0;
    bool hadPoints_ = false;
};

}  // namespace engine
