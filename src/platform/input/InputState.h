// The device state behind Input (what the game reads) and InputFeed (what the devices and scripts
// write): one store, private to the input module.
#pragma once

#include <array>
#include <bitset>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputAxes.h"

namespace engine::inputstate {

using KeyBits = std::bitset<kKeyCodeCount>;

struct RawTouch {
    Vector2 position;
    bool began = false;  // since the last sample
    bool ended = false;  // lifted since the last sample
    bool canceled = false;
};

// What the devices say, written between samples.
struct Raw {
    KeyBits held, downs, ups;  // downs/ups: edges since the last sample
    Vector2 mousePosition;
    Vector2 mouseMoved;
    Vector2 scroll;
    bool mousePresent = false;
    std::map<int, RawTouch> touches;
    bool touchSupported = false;
    bool gamepad = false;
    std::string gamepadName;
    std::array<float, kGamepadAxisCount> gamepadAxes{};
    bool hasAccelerometer = false;
    Vector3 acceleration{0, 0, -1};
    std::string text;
};

struct TouchTrack {
    Vector2 lastPosition;
    double lastChange = 0;
};

struct OverrideButton {
    bool next = false;  // what the script asked for, taken at the next sample
    bool held = false, prev = false;
};

// The frame's view of the devices.
struct State {
    Raw raw;
    bool sampled = false;
    int64_t frame = -1;
    double sampleTime = 0;

    KeyBits held, downs, ups;
    Vector2 mouseDelta, scroll, mousePosition;
    bool mousePresent = false;
    std::vector<Touch> touches;
    std::map<int, TouchTrack> tracks;  // by finger id, includes the mouse finger
    bool mouseFingerDown = false;
    bool mouseAsTouch = true;
    std::array<float, kGamepadAxisCount> gamepadAxes{};
    std::string text;
    bool keyboardRequested = false;

    InputAxes axes;
    bool axesLoaded = false;
    std::map<std::string, float, std::less<>> axisOverrides;
    std::map<std::string, OverrideButton, std::less<>> buttonOverrides;
    std::set<std::string, std::less<>> reportedNames;
};

inline State& S() {
    static State s;
    return s;
}

inline int K(KeyCode k) {
    return static_cast<int>(k);
}

}  // namespace engine::inputstate
