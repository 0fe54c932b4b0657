/*
 * Gives drawn widgets a RectTransform, a tinted colour and a place on the screen. PlaceOnScreen
 * splits the widget's matrix into scale, turn and pivot, because draw commands take an unrotated
 * rectangle with y down and a separate rotation.
 */
#include "platform/widgets/Graphic.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace engine {

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Graphic::Reflect(Reflector& r) {
    Field(r, "color", color);
    Field(r, "raycastTarget", raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Color Graphic::drawColor() const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

ScreenPlacement PlaceOnScreen(const RectTransform& rt, const Rect2D& local) {
    Affine2D m = rt.localToScreen();
    float screenH = static_cast<float>(Screen::height());
    Vector2 p = m.Apply({0, 0});
    // The lengths of the transformed axes give the scale without the turn.
    float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    ScreenPlacement out;
    out.rotation = std::atan2(m.b, m.a) * Mathf::Rad2Deg;
    out.pivot = {p.x, screenH - p.y};
    out.scale = {sx, sy};
    // With screen height 600, p.y 100, local.y -20, height 40 and scale 1, top is 120 from below,
    // so the rectangle starts at 480 from above.
    float left = p.x + local.x * sx, top = p.y + (local.y + local.height) * sy;
    out.rect = {left, screenH - top, local.width * sx, local.height * sy};
    return out;
}

}  // namespace engine
