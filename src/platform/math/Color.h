// Colours: four floats in 0..1, and the 8-bit form used for vertex colours.
#pragma once

#include <cstdint>

#include "platform/math/Mathf.h"

namespace engine {

// A float colour whose arithmetic works on all four channels, alpha included: white times 0.5 is
// also half transparent. Results are not clamped, so a sum may exceed 1 and stays so until
// Color32::From cuts it back.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    static Color Lerp(Color x, Color y, float t) {
        // Keeps the blend between the two colours: t of 1.5 gives y itself, not a colour beyond
        // it.
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// The compact form, one byte a channel. Going through it loses precision: 0.5 is stored as 127 and
// ToColor gives back about 0.498.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color32&) const = default;
    // Channels scaled to 0..255 and truncated.
    static Color32 From(Color c) {
        // Clamped before the cast, because converting a float outside the byte's range is
        // undefined in C++. Only a full 1.0 reaches 255, as 0.999 truncates to 254.
        auto ch = [](float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f); };
        return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
    }
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

}  // namespace engine
