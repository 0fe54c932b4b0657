/*
 * Connects SDL to the input layer as an engine service. A window listener passes each SDL event to
 * Handle, which translates codes and coordinates and writes them to InputFeed; OnBeginFrame then
 * polls the accelerometer, follows the on-screen keyboard request and takes the frame's sample.
 * One game controller is used at a time, and its instance id decides which controller events
 * count. The destructor undoes the setup, closing devices before their SDL subsystems.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Startup.h"
#include "platform/input/InputFeed.h"
#include "platform/render/Window.h"

namespace engine {
namespace {

// Maps by physical position, not by the character printed on the key. Unmapped scancodes become
// KeyCode::None, which InputFeed::SetKey ignores.
KeyCode FromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
    // SDL orders the digits 1 to 9 and then 0, while KeyCode starts at 0. So the range covers 1 to
    // 9 and the switch handles 0; SDL_SCANCODE_5 gives Alpha1 + 4, which is Alpha5. The keypad
    // digits are split the same way.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (sc - SDL_SCANCODE_KP_1));
    switch (sc) {
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_KP_0:
            return KeyCode::Keypad0;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_DELETE:
            return KeyCode::Delete;
        case SDL_SCANCODE_INSERT:
            return KeyCode::Insert;
        case SDL_SCANCODE_HOME:
            return KeyCode::Home;
        case SDL_SCANCODE_END:
            return KeyCode::End;
        case SDL_SCANCODE_PAGEUP:
            return KeyCode::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return KeyCode::PageDown;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT:
            return KeyCode::RightAlt;
        case SDL_SCANCODE_MINUS:
            return KeyCode::Minus;
        case SDL_SCANCODE_EQUALS:
            return KeyCode::Equals;
        case SDL_SCANCODE_COMMA:
            return KeyCode::Comma;
        case SDL_SCANCODE_PERIOD:
            return KeyCode::Period;
        case SDL_SCANCODE_SLASH:
            return KeyCode::Slash;
        case SDL_SCANCODE_SEMICOLON:
            return KeyCode::Semicolon;
        case SDL_SCANCODE_APOSTROPHE:
            return KeyCode::Quote;
        case SDL_SCANCODE_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDL_SCANCODE_BACKSLASH:
            return KeyCode::Backslash;
        case SDL_SCANCODE_GRAVE:
            return KeyCode::BackQuote;
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDL_SCANCODE_KP_PLUS:
            return KeyCode::KeypadPlus;
        case SDL_SCANCODE_KP_MINUS:
            return KeyCode::KeypadMinus;
        default:
            return KeyCode::None;
    }
}

// SDL's controller buttons to the Xbox numbering of KeyCode::JoystickButtonN.
int ButtonIndex(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return 0;
        case SDL_CONTROLLER_BUTTON_B:
            return 1;
        case SDL_CONTROLLER_BUTTON_X:
            return 2;
        case SDL_CONTROLLER_BUTTON_Y:
            return 3;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return 4;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return 5;
        case SDL_CONTROLLER_BUTTON_BACK:
            return 6;
        case SDL_CONTROLLER_BUTTON_START:
            return 7;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return 8;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return 9;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return 10;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return 11;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return 12;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return 13;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return 14;
        case SDL_CONTROLLER_BUTTON_MISC1:
            return 15;
        case SDL_CONTROLLER_BUTTON_PADDLE1:
            return 16;
        case SDL_CONTROLLER_BUTTON_PADDLE2:
            return 17;
        case SDL_CONTROLLER_BUTTON_PADDLE3:
            return 18;
        case SDL_CONTROLLER_BUTTON_PADDLE4:
            return 19;
        default:
            // InputFeed::SetGamepadButton drops indices outside its range, so an unknown button
            // has no effect.
            return -1;
    }
}

// An axis without a match yields no value, and Handle then skips the event.
std::optional<GamepadAxis> AxisOf(Uint8 a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return GamepadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return GamepadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return GamepadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return GamepadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return GamepadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return GamepadAxis::RightTrigger;
        default:
            return std::nullopt;
    }
}

// Constructing this static object registers the callback. A headless run adds no SdlInput, so
// nothing here touches SDL and input comes from scripts alone.
const StartupRegistration registration("input", 20, [](Engine& engine, const StartupConfig& config) {
    if (!config.headless) engine.AddService(std::make_unique<SdlInput>());
});

}  // namespace

struct SdlInput::Impl {
    // 0 means no listener was added; the destructor checks for it.
    int listener = 0;
    // The window the listener was added to. The engine may close the window before input goes
    // (services are released in the order they were added), so it is only used while it is
    // still the current window.
    Window* window = nullptr;
    SDL_GameController* pad = nullptr;
    // The instance id of the open pad, or -1 when there is none. Controller events are compared
    // with it, so those from other pads are ignored.
    SDL_JoystickID padId = -1;
    // Stays null when no accelerometer could be opened; OnBeginFrame then leaves the acceleration
    // alone.
    SDL_Sensor* accel = nullptr;
    // The last keyboard request acted on, so that SDL is called only when the request changes.
    bool keyboardShown = false;
    // Set only if SDL_InitSubSystem succeeded, so that the destructor's quit call is matched by an
    // init.
    bool subsystems = false;

    void OpenPad(int index) {
        // The first pad to open is kept. Further pads are ignored until ClosePad has run, so
        // calling this again for a pad that is already open does nothing.
        if (pad || !SDL_IsGameController(index)) return;
        pad = SDL_GameControllerOpen(index);
        if (!pad) return;
        // The index passed in is SDL's device index, which can shift as devices come and go.
        // Button, axis and removal events carry the instance id instead, so that is what must be
        // remembered.
        padId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        const char* name = SDL_GameControllerName(pad);
        // SDL may return no name, and building a std::string from null is undefined, so a fixed
        // name stands in.
        InputFeed::SetGamepadConnected(true, name ? name : "Gamepad");
        Log::Info(std::string("Game controller connected: ") + (name ? name : "Gamepad"));
    }
    void ClosePad() {
        // Lets the destructor call this whether or not a pad is open.
        if (!pad) return;
        SDL_GameControllerClose(pad);
        pad = nullptr;
        padId = -1;
        // Also releases held pad buttons and zeroes the axes, so a pad pulled out in mid-press
        // does not leave the game steering.
        InputFeed::SetGamepadConnected(false);
    }
    float ScreenHeight() const {
        int h = Screen::height();
        // Falls back to 720 when the screen reports no positive height, so the flip in MousePoint
        // still has something to subtract from.
        return static_cast<float>(h > 0 ? h : 720);
    }
    Vector2 MousePoint(int x, int y) const {
        // SDL counts y downwards from the top and the game counts up from the bottom. With a
        // height of 720, y = 100 becomes 620.
        return {static_cast<float>(x), ScreenHeight() - static_cast<float>(y)};
    }
};

SdlInput::SdlInput() : impl_(std::make_unique<Impl>()) {
    // If this fails, only controllers and the accelerometer are lost; keyboard, mouse and touch
    // are still set up below.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0) {
        impl_->subsystems = true;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) impl_->OpenPad(i);
        for (int i = 0; i < SDL_NumSensors(); ++i) {
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                impl_->accel = SDL_SensorOpen(i);
                // Stops at the first accelerometer that opens; one that fails to open does not end
                // the search.
                if (impl_->accel) break;
            }
        }
    } else {
        Log::Warning(std::string("Input: game controllers and sensors are unavailable: ") + SDL_GetError());
    }
    InputFeed::SetMousePresent(true);
    // Phones and tablets report a direct touch screen; a desktop's touchpad is not one.
    for (int i = 0; i < SDL_GetNumTouchDevices(); ++i)
        if (SDL_GetTouchDeviceType(SDL_GetTouchDevice(i)) == SDL_TOUCH_DEVICE_DIRECT)
            InputFeed::SetTouchSupported(true);
    // Without a current window no listener is added, so no events reach Handle, but OnBeginFrame
    // can still sample.
    impl_->window = Window::current();
    if (impl_->window)
        impl_->listener = impl_->window->AddEventListener([this](const void* e) { Handle(e); });
}

SdlInput::~SdlInput() {
    // The listener captures `this`, so it has to go before the object does. The stored pointer is
    // only compared until it proves to be the current window.
    if (impl_->window && impl_->listener && Window::current() == impl_->window)
        impl_->window->RemoveEventListener(impl_->listener);
    // The pad and sensor are closed while their subsystems are still running; quitting first would
    // leave handles to devices SDL had already shut down.
    impl_->ClosePad();
    if (impl_->accel) SDL_SensorClose(impl_->accel);
    if (impl_->subsystems) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

// `raw` must point to an SDL_Event; the listener interface passes it as an untyped pointer.
void SdlInput::Handle(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    Impl& m = *impl_;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is filtered for key state only. The text lines below still run on
            // repeats, so holding backspace keeps deleting.
            if (e.key.repeat == 0)
                InputFeed::SetKey(FromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
            // SDL sends no text event for backspace or return, so both are added to the text by
            // hand as control characters.
            if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_BACKSPACE)
                InputFeed::AddText("\b");
            if (e.type == SDL_KEYDOWN && (e.key.keysym.scancode == SDL_SCANCODE_RETURN ||
                                          e.key.keysym.scancode == SDL_SCANCODE_KP_ENTER))
                InputFeed::AddText("\n");
            break;
        case SDL_TEXTINPUT:
            InputFeed::AddText(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            // Fingers also arrive as their own touch events; their copies as mouse events are dropped.
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                InputFeed::MoveMouse(m.MousePoint(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // A touch already arrives through the finger events, so its mouse copy would count as
            // a second press.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // SDL numbers the buttons left, middle, right, while KeyCode has left, right, middle.
            // Other buttons become -1, which SetMouseButton ignores, though the position is still
            // updated.
            int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
            // Brings the position up to date first, so that the click is sampled with the place it
            // happened at.
            InputFeed::MoveMouse(m.MousePoint(e.button.x, e.button.y));
            InputFeed::SetMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // With a flipped wheel SDL reports the opposite sign; this turns it back, so scrolling
            // has one meaning whatever the system setting.
            float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            InputFeed::Scroll({e.wheel.x * sign, e.wheel.y * sign});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions come normalised (0..1 from the top-left).
            Vector2 p{e.tfinger.x * static_cast<float>(Screen::width()),
                      (1.0f - e.tfinger.y) * m.ScreenHeight()};
            // SDL's finger id has 64 bits. Keeping the low 31 gives a non-negative int, and the
            // same finger maps to the same key from down to up.
            int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
            if (e.type == SDL_FINGERDOWN)
                InputFeed::TouchDown(id, p);
            else if (e.type == SDL_FINGERMOTION)
                InputFeed::TouchMove(id, p);
            else
                InputFeed::TouchUp(id, p);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For this event `which` is a device index, as OpenPad expects; for the removal event
            // below it is an instance id.
            m.OpenPad(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (e.cdevice.which == m.padId) {
                m.ClosePad();
                // Looks for another connected pad to take over. ClosePad must come first, because
                // OpenPad refuses while a pad is open; after the first success the remaining calls
                // do nothing.
                for (int i = 0; i < SDL_NumJoysticks(); ++i) m.OpenPad(i);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.which == m.padId)
                InputFeed::SetGamepadButton(ButtonIndex(e.cbutton.button),
                                            e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.which == m.padId) {
                if (auto a = AxisOf(e.caxis.axis)) {
                    // SDL's range is -32768 to 32767, so full deflection one way comes to slightly
                    // below -1. SetGamepadAxis clamps it, also after the sign flip for y.
                    float v = e.caxis.value / 32767.0f;
                    // Sticks read y up like the rest of the game; SDL gives y down.
                    if (*a == GamepadAxis::LeftY || *a == GamepadAxis::RightY) v = -v;
                    InputFeed::SetGamepadAxis(*a, v);
                }
            }
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) InputFeed::SetMousePresent(false);
            if (e.window.event == SDL_WINDOWEVENT_ENTER) InputFeed::SetMousePresent(true);
            // Keys held while the window loses focus never send their release.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                for (int k = 1; k < kKeyCodeCount; ++k) InputFeed::SetKey(static_cast<KeyCode>(k), false);
            break;
        default:
            break;
    }
}

void SdlInput::OnBeginFrame() {
    Impl& m = *impl_;
    if (m.accel) {
        float data[3] = {0, 0, 0};
        // If the read fails, the last acceleration stays in place.
        if (SDL_SensorGetData(m.accel, data, 3) == 0) {
            constexpr float kGravity = SDL_STANDARD_GRAVITY;
            // SDL reports the push the device feels in m/s^2 (lying face up: z = +9.8). The game
            // reads the pull of gravity in g: face up is z = -1, and tipping the right edge down
            // gives a positive x, which steers right.
            InputFeed::SetAcceleration({-data[0] / kGravity, -data[1] / kGravity, -data[2] / kGravity});
        }
    }
    // Text input follows what the game asked for by the start of this frame.
    bool want = Input::onScreenKeyboardRequested();
    if (want != m.keyboardShown) {
        if (want)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
        m.keyboardShown = want;
    }
    // Comes last so that the acceleration just written is part of this frame's sample.
    Input::Sample();
}

}  // namespace engine
