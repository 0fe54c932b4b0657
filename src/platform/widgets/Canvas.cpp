/*
 * Works out a canvas's scale, size and drawing order by walking up its transform parents. Scale
 * and size come from the outermost canvas, so nested ones share them. Drawing order comes from the
 * nearest canvas that is a root or overrides sorting.
 */
#include "platform/widgets/Canvas.h"

#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/widgets/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Canvas)

void Canvas::Awake() {
    // Dropdown::Show adds a Canvas and uses the object's RectTransform right after, so it must
    // exist by then.
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::Reflect(Reflector& r) {
    Field(r, "sortingOrder", sortingOrder);
    Field(r, "overrideSorting", overrideSorting);
    Field(r, "scaleMode", scaleMode);
    Field(r, "referenceResolution", referenceResolution);
    Field(r, "matchWidthOrHeight", matchWidthOrHeight);
    Field(r, "constantScaleFactor", constantScaleFactor);
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root != this) return root->scaleFactor();
    if (scaleMode == ScaleMode::ConstantPixelSize)
        return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
    int sw = Screen::width(), sh = Screen::height();
    ScaleCache& c = scale_;
    // The constant factor is not compared because that mode has already returned; the initial
    // width of -1 makes the first call compute.
    if (c.w == sw && c.h == sh && c.reference == referenceResolution && c.match == matchWidthOrHeight &&
        c.mode == scaleMode)
        return c.value;
    float w = static_cast<float>(sw), h = static_cast<float>(sh), value = 1.0f;
    if (w > 0 && h > 0 && referenceResolution.x > 0 && referenceResolution.y > 0) {
        // Blending logarithms treats doubling and halving alike: 2560x720 against 1280x720 gives 1
        // and 0, so a match of 0.5 yields 2^0.5, about 1.41.
        float logW = std::log2(w / referenceResolution.x), logH = std::log2(h / referenceResolution.y);
        value = std::exp2(Mathf::Lerp(logW, logH, matchWidthOrHeight));
    }
    c = {sw, sh, referenceResolution, matchWidthOrHeight, constantScaleFactor, scaleMode, value};
    return value;
}

Vector2 Canvas::size() const {
    float s = scaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

int Canvas::effectiveSortingOrder() const {
    for (const Canvas* c = this; c;) {
        // A nested canvas with order 9 below a root with order 5 gives 5, or 9 if it overrides
        // sorting.
        if (c->isRootCanvas() || c->overrideSorting) return c->sortingOrder;
        Transform* p = c->transform()->parent();
        c = p ? p->gameObject()->GetComponentInParent<Canvas>() : nullptr;
    }
    return sortingOrder;
}

}  // namespace engine
