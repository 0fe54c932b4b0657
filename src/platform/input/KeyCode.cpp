/*
 * Converts between key codes and their written names in both directions. Keys that come in runs
 * are worked out from their distance to the first of the run, and the rest are looked up in one
 * table that both directions share. KeyCodeFromName accepts what KeyCodeName writes for a real
 * key, but "none" gives no key.
 */
#include "platform/input/KeyCode.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

struct Named {
    KeyCode key;
    const char* name;
};

// Only the keys without a pattern (letters, digits, F keys, mouse and joystick buttons are made
// from their index below).
constexpr std::array kNamed = {
    Named{KeyCode::Space, "space"},
    Named{KeyCode::Return, "return"},
    Named{KeyCode::Escape, "escape"},
    Named{KeyCode::Backspace, "backspace"},
    Named{KeyCode::Tab, "tab"},
    Named{KeyCode::Delete, "delete"},
    Named{KeyCode::Insert, "insert"},
    Named{KeyCode::Home, "home"},
    Named{KeyCode::End, "end"},
    Named{KeyCode::PageUp, "page up"},
    Named{KeyCode::PageDown, "page down"},
    Named{KeyCode::UpArrow, "up"},
    Named{KeyCode::DownArrow, "down"},
    Named{KeyCode::LeftArrow, "left"},
    Named{KeyCode::RightArrow, "right"},
    Named{KeyCode::LeftShift, "left shift"},
    Named{KeyCode::RightShift, "right shift"},
    Named{KeyCode::LeftControl, "left ctrl"},
    Named{KeyCode::RightControl, "right ctrl"},
    Named{KeyCode::LeftAlt, "left alt"},
    Named{KeyCode::RightAlt, "right alt"},
    Named{KeyCode::Minus, "-"},
    Named{KeyCode::Equals, "="},
    Named{KeyCode::Comma, ","},
    Named{KeyCode::Period, "."},
    Named{KeyCode::Slash, "/"},
    Named{KeyCode::Semicolon, ";"},
    Named{KeyCode::Quote, "'"},
    Named{KeyCode::LeftBracket, "["},
    Named{KeyCode::RightBracket, "]"},
    Named{KeyCode::Backslash, "\\"},
    Named{KeyCode::BackQuote, "`"},
    Named{KeyCode::KeypadEnter, "enter"},
    Named{KeyCode::KeypadPlus, "[+]"},
    Named{KeyCode::KeypadMinus, "[-]"},
};

// Relies on the enum keeping each run unbroken and in order; a value inserted in the middle of a
// run would shift the names after it.
KeyCode Offset(KeyCode first, int i) {
    return static_cast<KeyCode>(static_cast<int>(first) + i);
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which bytes above 127 can be when char is signed,
    // hence the cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Accepts one or two decimal digits with a value below max, so the sum cannot exceed 99 or
// overflow. `out` is written only on success.
bool ParseIndex(std::string_view s, int max, int* out) {
    if (s.empty() || s.size() > 2) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v >= max) return false;
    *out = v;
    return true;
}

}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view raw) {
    std::string name = Lower(raw);
    // A lone "f" is taken here as the letter, before the function keys are tried.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return Offset(KeyCode::A, name[0] - 'a');
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return Offset(KeyCode::Alpha0, name[0] - '0');
    for (const Named& n : kNamed)
        if (name == n.name) return n.key;
    int i = 0;
    // The limit of 13 is exclusive and 0 is refused, so f1 to f12 pass. "f12" gives i = 12 and an
    // offset of 11 from F1.
    if (name.size() >= 2 && name[0] == 'f' && ParseIndex(std::string_view(name).substr(1), 13, &i) && i >= 1)
        return Offset(KeyCode::F1, i - 1);
    // Keypad digits carry brackets to tell them from the top row: "[5]" is Keypad5, while "5" is
    // Alpha5. "[+]" and "[-]" were already matched in the table.
    if (name.size() == 3 && name[0] == '[' && name[2] == ']' && name[1] >= '0' && name[1] <= '9')
        return Offset(KeyCode::Keypad0, name[1] - '0');
    constexpr std::string_view mouse = "mouse ";
    // Only 0, 1 and 2 pass, matching Mouse0 to Mouse2.
    if (name.starts_with(mouse) && ParseIndex(std::string_view(name).substr(mouse.size()), 3, &i))
        return Offset(KeyCode::Mouse0, i);
    constexpr std::string_view joy = "joystick button ";
    if (name.starts_with(joy) &&
        ParseIndex(std::string_view(name).substr(joy.size()), kJoystickButtonCount, &i))
        return JoystickButton(i);
    return std::nullopt;
}

// The ranges are tried before the table, which has no entries for keys in a run. F keys count from
// 1, so F1 has index 0 and becomes "f1"; the other numbered runs count from 0.
std::string KeyCodeName(KeyCode key) {
    int k = static_cast<int>(key);
    auto in = [&](KeyCode first, KeyCode last) {
        return k >= static_cast<int>(first) && k <= static_cast<int>(last);
    };
    auto index = [&](KeyCode first) { return k - static_cast<int>(first); };
    if (in(KeyCode::A, KeyCode::Z)) return std::string(1, static_cast<char>('a' + index(KeyCode::A)));
    if (in(KeyCode::Alpha0, KeyCode::Alpha9))
        return std::string(1, static_cast<char>('0' + index(KeyCode::Alpha0)));
    if (in(KeyCode::F1, KeyCode::F12)) return "f" + std::to_string(index(KeyCode::F1) + 1);
    if (in(KeyCode::Keypad0, KeyCode::Keypad9)) return "[" + std::to_string(index(KeyCode::Keypad0)) + "]";
    if (in(KeyCode::Mouse0, KeyCode::Mouse2)) return "mouse " + std::to_string(index(KeyCode::Mouse0));
    if (in(KeyCode::JoystickButton0, KeyCode::JoystickButton19))
        return "joystick button " + std::to_string(index(KeyCode::JoystickButton0));
    for (const Named& n : kNamed)
        if (n.key == key) return n.name;
    // Reached for None, Count and any value outside the enum.
    return "none";
}

}  // namespace engine
