/*
 * Works out where a widget lands on the screen from its anchors, pivot, offsets, rotation and
 * scale. screenFrame does the main work: it climbs the parents to a root canvas, or to the bare
 * screen when there is none, and multiplies the matrices on the way back. The rectangle, corner,
 * hit-test and angle queries start from it and nothing is cached, so a changed field counts at the
 * next call. Take one ScreenFrame when both rectangle and matrix are needed, to save a second
 * climb.
 */
#include "platform/widgets/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/widgets/Canvas.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RectTransform)

namespace {

Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}

// Turns the x axis by the local rotation and reads its direction in the screen plane. If the axis
// points straight along z it has no such direction, and the angle is 0.
float ZAngle(const Transform& t) {
    Quaternion q = t.localRotation();
    if (q.x == 0 && q.y == 0 && q.z == 0) return 0;  // most widgets never turn
    Vector3 x = q * Vector3{1, 0, 0};
    if (std::fabs(x.x) < 1e-7f && std::fabs(x.y) < 1e-7f) return 0;
    return std::atan2(x.y, x.x) * Mathf::Rad2Deg;
}

// A canvas that is not a root yields null, so its object is laid out like an ordinary widget.
Canvas* RootCanvasOn(const GameObject* go) {
    auto* c = go ? go->GetComponent<Canvas>() : nullptr;
    return c && c->isRootCanvas() ? c : nullptr;
}

}  // namespace

void RectTransform::Reflect(Reflector& r) {
    Field(r, "anchorMin", anchorMin);
    Field(r, "anchorMax", anchorMax);
    Field(r, "pivot", pivot);
    Field(r, "anchoredPosition", anchoredPosition);
    Field(r, "sizeDelta", sizeDelta);
}

// Parents without a RectTransform are passed over, so their own rotation and scale do not reach
// the widget.
RectTransform* RectTransform::parentRect() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* r = t->gameObject()->GetComponent<RectTransform>()) return r;
    return nullptr;
}

Rect2D RectTransform::rect() const {
    return screenFrame().rect;
}

RectTransform::ScreenFrame RectTransform::screenFrame() const {
    // The root canvas fills its area from (0, 0), whatever its own anchors, pivot or Transform
    // say.
    if (Canvas* c = RootCanvasOn(gameObject())) {
        Vector2 s = c->size();
        float k = c->scaleFactor();
        return {Affine2D::Scale(k, k), {0, 0, s.x, s.y}};
    }
    // One walk up the parents gives both the parent's rectangle and its place on the screen.
    RectTransform* parent = parentRect();
    ScreenFrame p{{}, {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}};
    if (parent) p = parent->screenFrame();
    // In a parent 800 wide, anchors 0.25 and 0.75 span 400; a sizeDelta.x of -20 makes the widget
    // 380 wide.
    Vector2 size = Mul(p.rect.size(), anchorMax - anchorMin) + sizeDelta;
    Vector2 anchor = Vector2{Mathf::LerpUnclamped(anchorMin.x, anchorMax.x, pivot.x),
                             Mathf::LerpUnclamped(anchorMin.y, anchorMax.y, pivot.y)};
    // The parent's minimum is added because its space has the origin at its pivot, not at its
    // corner.
    Vector2 pivotPos = p.rect.min() + Mul(p.rect.size(), anchor) + anchoredPosition;
    Vector3 scale = transform()->localScale();
    float angle = ZAngle(*transform());
    // Points are scaled first, then turned, then moved. This order keeps the pivot fixed while the
    // widget turns or grows.
    Affine2D local = Affine2D::Translate(pivotPos);
    if (angle != 0) local = local * Affine2D::Rotate(angle);
    if (scale.x != 1 || scale.y != 1) local = local * Affine2D::Scale(scale.x, scale.y);
    // Puts the origin at the pivot: width 380 with pivot 0.5 runs from -190 to 190.
    return {p.toScreen * local, {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y}};
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition - Mul(sizeDelta, pivot);
}
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition + Mul(sizeDelta, Vector2{1, 1} - pivot);
}

// Moves the lower-left corner and leaves the upper-right in place. With pivot 0.5, moving it right
// by 10 takes 10 off the width and shifts the position by 5.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += Mul(offset, Vector2{1, 1} - pivot);
}

// The mirror case: the lower-left corner stays, so the position shifts by the pivot's share of the
// growth.
void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    sizeDelta += offset;
    anchoredPosition += Mul(offset, pivot);
}

void RectTransform::Stretch() {
    StretchWithInsets(0, 0, 0, 0);
}

// Insets of 10 left and 30 right give sizeDelta.x -40 and, with pivot 0.5, anchoredPosition.x -10.
void RectTransform::StretchWithInsets(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    SetOffsetMin({left, bottom});
    SetOffsetMax({-right, -top});
}

void RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size) {
    // With both anchors on one point they span nothing, so sizeDelta is the whole size. Anchor (1,
    // 1) with position (-10, -10) sets the top-right corner 10 units inside the parent's.
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

Affine2D RectTransform::localToScreen() const {
    return screenFrame().toScreen;
}

std::array<Vector2, 4> RectTransform::screenCorners() const {
    ScreenFrame f = screenFrame();
    const Affine2D& m = f.toScreen;
    const Rect2D& r = f.rect;
    return {m.Apply({r.x, r.y}), m.Apply({r.x, r.y + r.height}), m.Apply({r.x + r.width, r.y + r.height}),
            m.Apply({r.x + r.width, r.y})};
}

Rect2D RectTransform::screenRect() const {
    auto c = screenCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 RectTransform::ScreenToLocal(Vector2 p) const {
    return localToScreen().Inverse().Apply(p);
}

// Takes the point into the widget's space, so the empty corners of screenRect around a turned
// widget do not count as hits.
bool RectTransform::ContainsScreenPoint(Vector2 p) const {
    ScreenFrame f = screenFrame();
    return f.rect.Contains(f.toScreen.Inverse().Apply(p));
}

float RectTransform::screenRotation() const {
    // ApplyVector leaves out the translation; only the direction of the x axis matters here.
    Vector2 x = localToScreen().ApplyVector({1, 0});
    return std::atan2(x.y, x.x) * Mathf::Rad2Deg;
}

Canvas* RectTransform::canvas() const {
    return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr;
}

}  // namespace engine
