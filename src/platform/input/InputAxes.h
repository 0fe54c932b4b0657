#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"

namespace engine {

// The table of named axes and buttons and their smoothed values. One name may have several
// entries (keys, a stick, the mouse); reading the name gives the entry furthest from zero.
class InputAxes {
  public:
    enum class Type { Key, Mouse, Gamepad };
    enum class MouseAxis { X, Y, Wheel };
    // Gamepad sources: one axis, or both triggers as one axis (right positive, left negative).
    enum class PadSource { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Triggers };

    struct Entry {
        std::string name;
        Type type = Type::Key;
        KeyCode negative = KeyCode::None, positive = KeyCode::None;
        KeyCode altNegative = KeyCode::None, altPositive = KeyCode::None;
        float gravity = 3;      // units/s back towards 0 when no key is held
        float dead = 0.001f;    // stick values this close to 0 read 0
        float sensitivity = 3;  // units/s towards the target (keys); scale (sticks, mouse)
        bool snap = true;       // pressing the opposite direction starts from 0 at once
        bool invert = false;
        MouseAxis mouseAxis = MouseAxis::X;
        PadSource pad = PadSource::LeftX;

        float value = 0;  // smoothed
        float raw = 0;
    };

    struct Devices {
        std::function<bool(KeyCode)> held;
        std::function<float(GamepadAxis)> gamepadAxis;
        Vector2 mouseDelta, scroll;
    };

    bool Load(std::string_view json, const std::string& origin);
    bool LoadFile(const std::string& assetPath);
    void Update(const Devices& devices, float dt);
    void ResetValues();

    bool Has(std::string_view name) const;
    // Empty when no entry has the name.
    std::optional<float> Value(std::string_view name, bool raw) const;
    // The keys that hold the named button (positive and alternative positive keys).
    std::optional<std::vector<KeyCode>> PositiveKeys(std::string_view name) const;
    const std::vector<Entry>& entries() const { return entries_; }

  private:
    std::vector<Entry> entries_;
};

}  // namespace engine
