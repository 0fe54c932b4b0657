// Input: keys, mouse, touches, game controllers and tilt, read through named axes and buttons
// (assets/settings/input.json), fed by SDL when windowed and by ScriptedInput in tests and
// headless runs. Physical keys are named by their place on the keyboard (scancodes), so the
// layout of the player's keyboard does not move the controls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Reflect.h"

namespace engine {

enum class KeyCode {
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Minus,
    Equals,
    Comma,
    Period,
    Slash,
    Semicolon,
    Quote,
    LeftBracket,
    RightBracket,
    Backslash,
    BackQuote,
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadEnter,
    KeypadPlus,
    KeypadMinus,
    Mouse0,
    Mouse1,
    Mouse2,  // left, right, middle
    // Buttons of the first game controller, numbered like an Xbox pad: 0 A, 1 B, 2 X, 3 Y, 4 LB,
    // 5 RB, 6 Back, 7 Start, 8 left stick click, 9 right stick click, 10 Guide, 11..14 d-pad up,
    // down, left, right, 15..19 extra buttons and paddles.
    JoystickButton0,
    JoystickButton1,
    JoystickButton2,
    JoystickButton3,
    JoystickButton4,
    JoystickButton5,
    JoystickButton6,
    JoystickButton7,
    JoystickButton8,
    JoystickButton9,
    JoystickButton10,
    JoystickButton11,
    JoystickButton12,
    JoystickButton13,
    JoystickButton14,
    JoystickButton15,
    JoystickButton16,
    JoystickButton17,
    JoystickButton18,
    JoystickButton19,
    Count
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);
inline constexpr int kJoystickButtonCount = 20;

inline KeyCode JoystickButton(int index) {
    return index >= 0 && index < kJoystickButtonCount
               ? static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + index)
               : KeyCode::None;
}

// Names as the input table writes them: "a", "5", "space", "return", "escape", "left shift",
// "up", "f1", "mouse 0", "joystick button 3". Case does not matter.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
std::string KeyCodeName(KeyCode key);

}  // namespace engine

// Reflected key fields read and write these names ("LeftShift", "JoystickButton3").
ENGINE_ENUM_NAMES(engine::KeyCode, "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                  "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1",
                  "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9", "Space",
                  "Return", "Escape", "Backspace", "Tab", "Delete", "Insert", "Home", "End", "PageUp",
                  "PageDown", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "LeftShift", "RightShift",
                  "LeftControl", "RightControl", "LeftAlt", "RightAlt", "F1", "F2", "F3", "F4", "F5", "F6",
                  "F7", "F8", "F9", "F10", "F11", "F12", "Minus", "Equals", "Comma", "Period", "Slash",
                  "Semicolon", "Quote", "LeftBracket", "RightBracket", "Backslash", "BackQuote", "Keypad0",
                  "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8",
                  "Keypad9", "KeypadEnter", "KeypadPlus", "KeypadMinus", "Mouse0", "Mouse1", "Mouse2",
                  "JoystickButton0", "JoystickButton1", "JoystickButton2", "JoystickButton3",
                  "JoystickButton4", "JoystickButton5", "JoystickButton6", "JoystickButton7",
                  "JoystickButton8", "JoystickButton9", "JoystickButton10", "JoystickButton11",
                  "JoystickButton12", "JoystickButton13", "JoystickButton14", "JoystickButton15",
                  "JoystickButton16", "JoystickButton17", "JoystickButton18", "JoystickButton19")
