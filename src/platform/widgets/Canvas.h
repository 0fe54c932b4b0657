#pragma once

#include "platform/core/Core.h"
#include "platform/math/Vector.h"

namespace engine {

// The root of a screen-space widget tree, drawn over the 3-D view. Laid out at a reference
// resolution and scaled to the screen: with the defaults a layout made for 1280x720 fills a
// 1920x1080 screen at 1.5 times the size. Other aspect ratios blend the width and height ratios
// (matchWidthOrHeight 0 follows the width, 1 the height).
// A canvas below another canvas only changes the drawing order of its subtree (overrideSorting).
class Canvas : public Component {
    ENGINE_COMPONENT(Canvas)
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    int sortingOrder = 0;          // higher draws on top and is hit first
    bool overrideSorting = false;  // nested canvases: use sortingOrder instead of the parent's order
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;  // 0..1
    float constantScaleFactor = 1;    // ConstantPixelSize

    void Awake() override;
    void Reflect(Reflector& r) override;

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas area in canvas units (the screen divided by the scale factor).
    Vector2 size() const;
    // The drawing order of this canvas's subtree.
    int effectiveSortingOrder() const;

  private:
    // The scale is asked for by every widget's layout; it changes only with its inputs.
    struct ScaleCache {
        int w = -1, h = -1;
        Vector2 reference;
        float match = -1, constant = -1;
        ScaleMode mode = ScaleMode::ScaleWithScreenSize;
        float value = 1;
    };
    mutable ScaleCache scale_;
};

}  // namespace engine

#include "platform/core/Reflect.h"
ENGINE_ENUM_NAMES(engine::Canvas::ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize")
