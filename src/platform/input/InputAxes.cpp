/*
 * Reads the JSON axis table into a list of entries and turns device state into one raw and one
 * smoothed number per entry. Loading replaces the whole list, and Update then has to run once per
 * sample, since entries stay at 0 until it does. It asks the caller's Devices for input and never
 * reads hardware itself. Lookups scan the list by name and combine entries that share one.
 */
#include "platform/input/InputAxes.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace engine {
namespace {

using Json = nlohmann::json;

std::optional<InputAxes::PadSource> PadFromName(const std::string& s) {
    using P = InputAxes::PadSource;
    static const std::pair<const char*, P> names[] = {{"leftx", P::LeftX},
                                                      {"lefty", P::LeftY},
                                                      {"rightx", P::RightX},
                                                      {"righty", P::RightY},
                                                      {"lefttrigger", P::LeftTrigger},
                                                      {"righttrigger", P::RightTrigger},
                                                      {"triggers", P::Triggers}};
    for (auto& [n, p] : names)
        if (s == n) return p;
    return std::nullopt;
}

// Rescales what lies beyond the dead zone so that the output starts at 0 on its edge instead of
// jumping. With dead 0.19, an input of -0.595 gives (0.595 - 0.19) / 0.81 = 0.5, returned as -0.5.
float DeadZone(float v, float dead) {
    float a = std::fabs(v);
    if (a <= dead) return 0;
    // Keeps the division below from meeting a zero or negative divisor.
    if (dead >= 1) return 0;
    return std::copysign((a - dead) / (1 - dead), v);
}

}  // namespace

bool InputAxes::LoadFile(const std::string& assetPath) {
    bool ok = false;
    std::string path = Paths::Asset(assetPath);
    std::string text = Paths::ReadFile(path, &ok);
    if (!ok) {
        Log::Error("Input: the axis table " + path + " could not be read; no named axes exist.");
        // Drops the earlier table too, so no axes from a previous load stay in use.
        entries_.clear();
        return false;
    }
    return Load(text, path);
}

bool InputAxes::Load(std::string_view text, const std::string& origin) {
    // Cleared before parsing, so text that is not an axis table leaves no entries behind.
    entries_.clear();
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // test catches.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("axes") || !doc["axes"].is_array()) {
        Log::Error("Input: " + origin + " is not an axis table (an object with an \"axes\" list).");
        return false;
    }
    // Turns false when an entry is skipped, yet the good entries are kept, so a false result does
    // not mean an empty table.
    bool allOk = true;
    int index = 0;
    for (const Json& a : doc["axes"]) {
        // The index counts skipped entries as well, so it matches the position in the file. The
        // lambda below holds this string by reference, so the name added later shows up in its
        // messages.
        std::string where = origin + ": axes[" + std::to_string(index++) + "]";
        auto fail = [&](const std::string& why) {
            Log::Error("Input: " + where + " " + why + "; entry skipped.");
            allOk = false;
        };
        if (!a.is_object() || !a.contains("name") || !a["name"].is_string() ||
            a["name"].get<std::string>().empty()) {
            fail("has no name");
            continue;
        }
        Entry e;
        e.name = a["name"].get<std::string>();
        where += " (\"" + e.name + "\")";
        std::string type = a.value("type", std::string("key"));
        bool bad = false;
        // A missing field leaves the entry's default. A wrong one sets bad instead of leaving the
        // loop, so further wrong fields of the same entry are logged as well.
        auto number = [&](const char* field, float& out) {
            if (!a.contains(field)) return;
            if (!a[field].is_number()) {
                fail(std::string("field \"") + field + "\" is not a number");
                bad = true;
                return;
            }
            out = a[field].get<float>();
        };
        auto key = [&](const char* field, KeyCode& out) {
            if (!a.contains(field)) return;
            if (!a[field].is_string()) {
                fail(std::string("field \"") + field + "\" is not a key name");
                bad = true;
                return;
            }
            std::string name = a[field].get<std::string>();
            // An empty name means no key, the same as leaving the field out.
            if (name.empty()) return;
            auto k = KeyCodeFromName(name);
            if (!k) {
                fail(std::string("field \"") + field + "\" names no key: \"" + name + "\"");
                bad = true;
                return;
            }
            out = *k;
        };
        if (type == "key") {
            e.type = Type::Key;
            key("negative", e.negative);
            key("positive", e.positive);
            key("altNegative", e.altNegative);
            key("altPositive", e.altPositive);
        } else if (type == "mouse") {
            e.type = Type::Mouse;
            // Type defaults are set before the shared number fields are read, so the file can
            // still override them. At this scale a mouse delta of 20 reads as 2.
            e.sensitivity = 0.1f;
            std::string axis = a.value("axis", std::string("x"));
            if (axis == "x")
                e.mouseAxis = MouseAxis::X;
            else if (axis == "y")
                e.mouseAxis = MouseAxis::Y;
            else if (axis == "wheel")
                e.mouseAxis = MouseAxis::Wheel;
            else {
                fail("field \"axis\" is not x, y or wheel");
                continue;
            }
        } else if (type == "gamepad") {
            e.type = Type::Gamepad;
            e.sensitivity = 1;
            e.dead = 0.19f;
            auto pad = PadFromName(a.value("axis", std::string()));
            if (!pad) {
                fail("field \"axis\" names no gamepad axis");
                continue;
            }
            e.pad = *pad;
        } else {
            fail("has an unknown type \"" + type + "\"");
            continue;
        }
        number("gravity", e.gravity);
        number("dead", e.dead);
        number("sensitivity", e.sensitivity);
        // A missing field keeps the default, while a value that is not a boolean counts as false.
        if (a.contains("snap")) e.snap = a["snap"].is_boolean() && a["snap"].get<bool>();
        if (a.contains("invert")) e.invert = a["invert"].is_boolean() && a["invert"].get<bool>();
        if (bad) continue;
        entries_.push_back(std::move(e));
    }
    return allOk;
}

void InputAxes::Update(const Devices& d, float dt) {
    for (Entry& e : entries_) {
        float sign = e.invert ? -1.0f : 1.0f;
        switch (e.type) {
            case Type::Key: {
                // Unused key slots hold None and must not reach the device lookup.
                auto held = [&](KeyCode k) { return k != KeyCode::None && d.held(k); };
                // Opposite keys held together cancel to 0, so the value falls back at gravity as
                // if neither were pressed.
                float target = ((held(e.positive) || held(e.altPositive)) ? 1.0f : 0.0f) -
                               ((held(e.negative) || held(e.altNegative)) ? 1.0f : 0.0f);
                target *= sign;
                e.raw = target;
                if (target != 0) {
                    // The sign is compared after inversion, since target already includes it. From
                    // -0.8 towards 1 with sensitivity 3 and dt 0.02, snap gives 0.06 at once,
                    // while without it the value is still -0.74.
                    if (e.snap && e.value != 0 && std::signbit(e.value) != std::signbit(target)) e.value = 0;
                    e.value = Mathf::MoveTowards(e.value, target, e.sensitivity * dt);
                } else {
                    // Falls back without passing 0: a value of 1 with gravity 3 and dt 0.02
                    // becomes 0.94.
                    e.value = Mathf::MoveTowards(e.value, 0, e.gravity * dt);
                }
                break;
            }
            case Type::Mouse: {
                float v = e.mouseAxis == MouseAxis::X   ? d.mouseDelta.x
                          : e.mouseAxis == MouseAxis::Y ? d.mouseDelta.y
                                                        : d.scroll.y;
                // The delta already covers the time since the last sample, so dt is not applied.
                // The result is not clamped, and fast motion can exceed 1.
                e.raw = e.value = v * e.sensitivity * sign;
                break;
            }
            case Type::Gamepad: {
                float v = 0;
                switch (e.pad) {
                    case PadSource::LeftX:
                        v = d.gamepadAxis(GamepadAxis::LeftX);
                        break;
                    case PadSource::LeftY:
                        v = d.gamepadAxis(GamepadAxis::LeftY);
                        break;
                    case PadSource::RightX:
                        v = d.gamepadAxis(GamepadAxis::RightX);
                        break;
                    case PadSource::RightY:
                        v = d.gamepadAxis(GamepadAxis::RightY);
                        break;
                    case PadSource::LeftTrigger:
                        v = d.gamepadAxis(GamepadAxis::LeftTrigger);
                        break;
                    case PadSource::RightTrigger:
                        v = d.gamepadAxis(GamepadAxis::RightTrigger);
                        break;
                    case PadSource::Triggers:
                        // Both triggers work against each other: right at 1 and left at 0.25 give
                        // 0.75.
                        v = d.gamepadAxis(GamepadAxis::RightTrigger) -
                            d.gamepadAxis(GamepadAxis::LeftTrigger);
                        break;
                }
                // The dead zone comes before the scale, so sensitivity does not change its size.
                // With sensitivity 2, a rescaled 0.6 becomes 1.2 and is clamped to 1.
                e.raw = e.value = Mathf::Clamp(DeadZone(v, e.dead) * e.sensitivity * sign, -1.0f, 1.0f);
                break;
            }
        }
    }
}

// Lasts only until the next Update: a key still held ramps up from 0 again, while sticks and mouse
// take their device value at once.
void InputAxes::ResetValues() {
    for (Entry& e : entries_) e.value = e.raw = 0;
}

bool InputAxes::Has(std::string_view name) const {
    for (const Entry& e : entries_)
        if (e.name == name) return true;
    return false;
}

// An empty result means an unknown name, as opposed to an axis at rest, which gives 0. Entries of
// 0.3 and -0.8 give -0.8; on a tie such as 1 and -1 the one listed first wins, because the
// comparison is strict.
std::optional<float> InputAxes::Value(std::string_view name, bool raw) const {
    std::optional<float> best;
    for (const Entry& e : entries_) {
        if (e.name != name) continue;
        float v = raw ? e.raw : e.value;
        if (!best || std::fabs(v) > std::fabs(*best)) best = v;
    }
    return best;
}

std::optional<std::vector<KeyCode>> InputAxes::PositiveKeys(std::string_view name) const {
    std::optional<std::vector<KeyCode>> keys;
    for (const Entry& e : entries_) {
        if (e.name != name) continue;
        // Created at the first entry with the name, even if that entry has no keys. This lets the
        // caller tell a known name without keys from an unknown one.
        if (!keys) keys.emplace();
        if (e.positive != KeyCode::None) keys->push_back(e.positive);
        if (e.altPositive != KeyCode::None) keys->push_back(e.altPositive);
    }
    return keys;
}

}  // namespace engine
