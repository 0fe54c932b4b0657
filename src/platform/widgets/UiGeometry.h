#pragma once

#include <cmath>

#include "platform/math/Vector.h"

namespace engine {

// A 2-D affine map (rotation, scale, translation), used to place widgets on the screen.
struct Affine2D {
    float a = 1, b = 0;  // first column: where (1, 0) goes
    float c = 0, d = 1;  // second column: where (0, 1) goes
    float tx = 0, ty = 0;

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2D operator*(const Affine2D& o) const {  // this after o
        Affine2D r;
        r.a = a * o.a + c * o.b;
        r.b = b * o.a + d * o.b;
        r.c = a * o.c + c * o.d;
        r.d = b * o.c + d * o.d;
        r.tx = a * o.tx + c * o.ty + tx;
        r.ty = b * o.tx + d * o.ty + ty;
        return r;
    }
    float determinant() const { return a * d - b * c; }
    // The inverse; a degenerate map (zero scale) inverts to one that sends everything far away.
    Affine2D Inverse() const {
        float det = determinant();
        Affine2D r;
        if (std::fabs(det) < 1e-12f) {
            r.a = r.d = 0;
            r.tx = r.ty = 1e30f;
            return r;
        }
        float inv = 1.0f / det;
        r.a = d * inv;
        r.b = -b * inv;
        r.c = -c * inv;
        r.d = a * inv;
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    static Affine2D Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2D Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise on a y-up screen.
    static Affine2D Rotate(float degrees) {
        float r = degrees * 3.14159265358979f / 180.0f, cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
};

// A rectangle with its origin at the bottom-left and y up (canvas units or screen pixels).
struct Rect2D {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect2D&) const = default;
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

}  // namespace engine
