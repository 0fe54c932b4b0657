#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/render/UiDraw.h"
#include "platform/widgets/RectTransform.h"

namespace engine {

// Something a widget draws (an image or a text). Its rectangle is the object's RectTransform
// (added with it when missing); pointers hit it when raycastTarget is set, whatever its alpha,
// so a clear image still catches taps.
class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true;

    void Awake() override;
    void Reflect(Reflector& r) override;

    RectTransform* rectTransform() const;
    // Set by a button or other control over it (pressed, disabled); multiplies the colour when
    // drawn and is never seen by game code reading `color`.
    Color tint = Color::white();
    Color drawColor() const;

    // Adds what this graphic shows to the list (screen pixels, y down, as UiDraw wants them).
    virtual void Draw(UiDrawList& list) const = 0;
};

// Where a rectangle given in a widget's own space lands in UiDraw's terms: the unrotated
// rectangle (window pixels, y down) plus a turn about the widget's pivot.
struct ScreenPlacement {
    UiRect rect;
    float rotation = 0;
    Vector2 pivot;
    Vector2 scale{1, 1};  // screen pixels per unit of the widget's own space, along its axes
};
ScreenPlacement PlaceOnScreen(const RectTransform& rt, const Rect2D& local);

}  // namespace engine
