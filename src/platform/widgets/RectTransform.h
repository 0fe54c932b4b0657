#pragma once

#include <array>

#include "platform/core/Core.h"
#include "platform/widgets/UiGeometry.h"

namespace engine {

class Canvas;

// Where a widget sits inside its parent widget, in canvas units (the canvas's reference
// resolution): anchors are fractions of the parent's rectangle, the pivot is a fraction of this
// one, the anchored position moves the pivot away from the anchor point, and sizeDelta is the
// size beyond what the anchors span. Rotation (about the pivot) and scale come from the object's
// Transform (localEulerAngles z, localScale x and y), so a needle turns with
// transform()->SetLocalEulerAngles({0, 0, angle}).
class RectTransform : public Component {
    ENGINE_COMPONENT(RectTransform)
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    void Reflect(Reflector& r) override;

    // This rectangle in its own space: the pivot is the origin.
    Rect2D rect() const;
    // Edges relative to the anchors (lower-left and upper-right corners).
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Fills the parent: anchors 0..1, no offsets.
    void Stretch();
    // Pins the corners to the parent's corners with the given insets (canvas units).
    void StretchWithInsets(float left, float bottom, float right, float top);
    // Fixed size at an anchor point of the parent, with the pivot at the same point.
    void Place(Vector2 anchor, Vector2 position, Vector2 size);

    // The parent widget's rectangle in its space, or the canvas area for a canvas's root.
    RectTransform* parentRect() const;
    // From this rectangle's space to screen pixels (origin bottom-left, y up).
    Affine2D localToScreen() const;
    // Both at once (what drawing and hit tests need).
    struct ScreenFrame {
        Affine2D toScreen;
        Rect2D rect;
    };
    ScreenFrame screenFrame() const;
    // Corners on the screen: bottom-left, top-left, top-right, bottom-right (pixels, y up).
    std::array<Vector2, 4> screenCorners() const;
    // The smallest screen rectangle holding the corners.
    Rect2D screenRect() const;
    // Inside the (possibly rotated) rectangle.
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    Vector2 ScreenToLocal(Vector2 screenPoint) const;
    // Turn on the screen, degrees counter-clockwise, including every parent's.
    float screenRotation() const;

    // The canvas this widget belongs to (the nearest on itself or above).
    Canvas* canvas() const;
};

}  // namespace engine
