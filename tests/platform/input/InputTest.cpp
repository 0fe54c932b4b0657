/*
 * Feeds keys, pointers, touches, gamepad and SDL events into the input layer and checks what a
 * game reads back. InputFeed calls and SdlInput::Handle collect changes between frames; a frame
 * step turns them into the state that the Input getters report, so a test feeds, steps and then
 * asks. Key axes also move by their rates in that step, so the expected values count frames. Input
 * is static and shared by the tests, so it is reset around them. The last two tests go through SDL
 * itself, one with a virtual controller and one with a hidden window.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "platform/input/SdlInput.h"
#include "platform/render/RenderService.h"
#include "support/HeadlessWorld.h"

using namespace engine;

namespace {

// The world is a member, so it exists before SetUp resets the input and is still there when
// TearDown resets it again. Without the second reset, keys held or a table loaded in one test
// could reach the next user of Input.
class InputTest : public ::testing::Test {
  protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    testing_support::HeadlessWorld world;  // 60 frames a second
};

// A table of its own so that the numbers in the cases below are the ones under test.
constexpr const char* kTable = R"({"axes": [
  {"name": "Steer", "negative": "left", "positive": "right", "gravity": 2, "sensitivity": 6, "snap": true},
  {"name": "Steer", "type": "gamepad", "axis": "leftx", "dead": 0.2},
  {"name": "Slow", "positive": "w", "gravity": 1, "sensitivity": 1, "snap": false},
  {"name": "Fire", "positive": "space", "altPositive": "joystick button 0"}
]})";

TEST_F(InputTest, KeyAxesRampAndFallBackAsTheTableSays) {
    ASSERT_TRUE(Input::LoadAxes(kTable, "table"));
    // Steps build on one another: a key pressed in one step stays down through later ones until a
    // step names it in release. None leaves the keys as they are.
    struct Step {
        KeyCode press, release;  // applied before the frames
        int frames;
        const char* axis;
        float expected;
    };
    // Steer: 6/s up, 2/s back, snap; Slow: 1/s both ways, no snap. 1/60 s a frame.
    const Step steps[] = {
        {KeyCode::RightArrow, KeyCode::None, 5, "Steer", 0.5f},   // 5 * 6/60
        {KeyCode::None, KeyCode::None, 10, "Steer", 1.0f},        // capped at 1
        {KeyCode::None, KeyCode::RightArrow, 15, "Steer", 0.5f},  // falls at 2/s
        {KeyCode::LeftArrow, KeyCode::None, 1, "Steer", -0.1f},   // snap: from 0, not from 0.5
        {KeyCode::None, KeyCode::LeftArrow, 3, "Steer", 0.0f},    // -0.1 + 3 * 2/60
        {KeyCode::W, KeyCode::None, 30, "Slow", 0.5f},
        {KeyCode::None, KeyCode::W, 12, "Slow", 0.3f},
    };
    int i = 0;
    for (const Step& s : steps) {
        if (s.press != KeyCode::None) InputFeed::Press(s.press);
        if (s.release != KeyCode::None) InputFeed::Release(s.release);
        world.Frames(s.frames);
        EXPECT_NEAR(Input::GetAxis(s.axis), s.expected, 1e-4f) << "step " << i;
        ++i;
    }
}

TEST_F(InputTest, RawAxisIsTheKeyTargetAndTheLargestEntryWins) {
    ASSERT_TRUE(Input::LoadAxes(kTable, "table"));
    InputFeed::Press(KeyCode::LeftArrow);
    world.Frame();
    EXPECT_EQ(Input::GetAxisRaw("Steer"), -1.0f);
    EXPECT_NEAR(Input::GetAxis("Steer"), -0.1f, 1e-5f);
    // The stick further out than the keys' ramp wins; inside its dead zone it reads 0.
    InputFeed::SetGamepadConnected(true);
    InputFeed::SetGamepadAxis(GamepadAxis::LeftX, 0.6f);
    world.Frame();
    // The key is still held and has ramped to about -0.2, so the entries compete by distance from
    // 0: 0.5 beats 0.2.
    EXPECT_NEAR(Input::GetAxis("Steer"), 0.5f, 1e-5f);  // (0.6 - 0.2) / 0.8
    InputFeed::Release(KeyCode::LeftArrow);
    InputFeed::SetGamepadAxis(GamepadAxis::LeftX, 0.15f);
    // Released from -0.2 at 2/s, the keys need 6 frames to reach 0, well inside the 20, and 0.15
    // lies below the dead zone of 0.2, so neither entry is left.
    world.Frames(20);
    EXPECT_EQ(Input::GetAxis("Steer"), 0.0f);
}

TEST_F(InputTest, DownAndUpHoldForExactlyOneFrame) {
    ASSERT_TRUE(Input::LoadAxes(kTable, "table"));
    InputFeed::Press(KeyCode::Space);
    world.Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));  // asking twice in a frame changes nothing
    EXPECT_TRUE(Input::GetButtonDown("Fire"));
    EXPECT_TRUE(Input::anyKeyDown());
    world.Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(Input::GetButtonDown("Fire"));
    EXPECT_TRUE(Input::GetButton("Fire"));
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_TRUE(Input::anyKey());
    InputFeed::Release(KeyCode::Space);
    world.Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(Input::GetButtonUp("Fire"));
    EXPECT_FALSE(Input::GetButton("Fire"));
    world.Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));

    // Pressed and released between two frames: still one down and one up.
    InputFeed::Press(KeyCode::Return);
    InputFeed::Release(KeyCode::Return);
    world.Frame();
    // Both edges survive although the key was not down at a frame step; GetKey reports the final
    // state, which is up.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return));
    EXPECT_FALSE(Input::GetKey(KeyCode::Return));
}

TEST_F(InputTest, ComponentsSeeTheSameFrameStateAsTests) {
    // A reader inside Update sees the press of this frame once, never in a later frame.
    struct Reader : Component {
        ENGINE_COMPONENT(Reader)
      public:
        int downs = 0;
        void Update() override { downs += Input::GetKeyDown(KeyCode::LeftShift) ? 1 : 0; }
    };
    auto* r = world.Create("reader")->AddComponent<Reader>();
    // Gets the reader past its Start, so that the press falls into ordinary frames. One of the
    // five frames after it sees the edge.
    world.Frame();
    InputFeed::Press(KeyCode::LeftShift);
    world.Frames(5);
    EXPECT_EQ(r->downs, 1);
}

TEST_F(InputTest, GamepadNamesOfTheShippedTable) {
    // No LoadAxes call here: the names below come from the table already in place.
    InputFeed::SetGamepadConnected(true, "Pad");
    InputFeed::SetGamepadAxis(GamepadAxis::RightTrigger, 0.8f);
    InputFeed::SetGamepadAxis(GamepadAxis::LeftTrigger, 0.3f);
    InputFeed::SetGamepadAxis(GamepadAxis::LeftX, -1.0f);
    InputFeed::SetGamepadAxis(GamepadAxis::LeftY, 0.1f);  // inside the dead zone
    const int buttons[] = {0, 1, 3, 7, 6, 4, 5, 9};
    for (int b : buttons) InputFeed::SetGamepadButton(b, true);
    world.Frame();
    struct Axis {
        const char* name;
        float value;
    };
    // The trigger values are rescaled past a dead zone of 0.05, so 0.8 becomes 0.75 / 0.95 =
    // 0.789. Triggers takes right minus left first, 0.8 - 0.3 = 0.5, and then the same dead zone.
    const Axis axes[] = {
        {"RT", (0.8f - 0.05f) / 0.95f},  {"LT", (0.3f - 0.05f) / 0.95f}, {"Triggers", (0.5f - 0.05f) / 0.95f},
        {"LeftAnalogHorizontal", -1.0f}, {"LeftAnalogVertical", 0.0f},   {"RightAnalogHorizontal", 0.0f},
    };
    for (const Axis& a : axes) EXPECT_NEAR(Input::GetAxis(a.name), a.value, 1e-4f) << a.name;
    for (const char* name : {"A", "B", "Y", "Start", "Back", "LB", "RB", "RightAnalogueClick"}) {
        EXPECT_TRUE(Input::GetButton(name)) << name;
        EXPECT_TRUE(Input::GetButtonDown(name)) << name;
    }
    EXPECT_FALSE(Input::GetButton("X"));
    EXPECT_TRUE(Input::GetKey(KeyCode::JoystickButton7));
    EXPECT_TRUE(Input::GetKey("joystick button 9"));

    // Unplugging releases everything it held.
    InputFeed::SetGamepadConnected(false);
    world.Frame();
    EXPECT_FALSE(Input::GetButton("A"));
    EXPECT_TRUE(Input::GetButtonUp("A"));
    EXPECT_EQ(Input::GetAxis("RT"), 0.0f);
}

TEST_F(InputTest, KeyboardNamesOfTheShippedTable) {
    InputFeed::Press(KeyCode::W);
    InputFeed::Press(KeyCode::Space);
    world.Frames(30);
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_EQ(Input::GetAxis("Jump"), 1.0f);
    InputFeed::Release(KeyCode::W);
    InputFeed::Press(KeyCode::DownArrow);
    world.Frame();
    // Snap drops the axis from 1 to 0 when the opposite key goes down, then one frame at 3/s gives
    // -0.05. Without snap the same frame would leave it at 0.95.
    EXPECT_NEAR(Input::GetAxis("Vertical"), -0.05f, 1e-5f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputTest, ScriptedOverridesPinAxesAndButtons) {
    InputFeed::OverrideAxis("Vertical", 0.75f);
    InputFeed::OverrideButton("A", true);
    world.Frame();
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.75f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.75f);
    EXPECT_TRUE(Input::GetButtonDown("A"));
    world.Frame();
    EXPECT_TRUE(Input::GetButton("A"));
    EXPECT_FALSE(Input::GetButtonDown("A"));
    // Setting false is itself an override that pins the button up and makes an up edge, while
    // ClearOverrides removes the pins and lets the devices speak again.
    InputFeed::OverrideButton("A", false);
    world.Frame();
    EXPECT_TRUE(Input::GetButtonUp("A"));
    InputFeed::ClearOverrides();
    world.Frame();
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(InputTest, TouchPhasesFollowTheFinger) {
    InputFeed::TouchDown(3, {100, 200});
    InputFeed::TouchDown(4, {900, 100});
    world.Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    InputFeed::TouchMove(3, {110, 190});
    world.Frame();
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.deltaPosition, (Vector2{10, -10}));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    InputFeed::TouchUp(3);
    world.Frame();
    // An ended touch stays in the list for this one frame. In the next it is gone and finger 4
    // moves from index 1 to index 0, so code that follows a finger must match it by fingerId.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    world.Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 4);

    // A tap inside one frame: Began, then Ended in the next frame.
    InputFeed::TouchDown(5, {50, 50});
    InputFeed::TouchUp(5);
    world.Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    world.Frame();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
}

TEST_F(InputTest, LeftMouseButtonStandsInForAFinger) {
    InputFeed::MoveMouse({300, 400});
    InputFeed::SetMouseButton(0, true);
    world.Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // A touch made from the mouse has a fixed id and is flagged, so it can be told from a real
    // finger.
    EXPECT_TRUE(Input::GetTouch(0).fromMouse);
    EXPECT_EQ(Input::GetTouch(0).fingerId, Input::kMouseFingerId);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    InputFeed::MoveMouse({320, 400});
    world.Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 2.0f, 1e-5f);  // 20 px * 0.1
    InputFeed::SetMouseButton(0, false);
    world.Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    world.Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    Input::SetMouseAsTouch(false);
    InputFeed::SetMouseButton(0, true);
    world.Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, TiltComesFromTheSensorOrFromTheTiltAxis) {
    EXPECT_FALSE(Input::hasAccelerometer());
    InputFeed::Press(KeyCode::RightArrow);
    world.Frames(15);  // Tilt ramps at 2/s: 0.5
    Vector3 a = Input::acceleration();
    EXPECT_NEAR(a.x, 0.5f, 1e-4f);
    // With x = 0.5 taken from the axis, z is filled in so that the vector has length 1: sqrt(1 -
    // 0.25).
    EXPECT_NEAR(a.z, -std::sqrt(0.75f), 1e-4f);
    InputFeed::SetAcceleration({1.4f, 0.1f, -0.2f});
    world.Frame();
    EXPECT_TRUE(Input::hasAccelerometer());
    EXPECT_EQ(Input::acceleration().x, 1.4f);  // past 1 g stays past 1 g
}

TEST_F(InputTest, BadTableEntriesAreNamedAndSkipped) {
    LogCapture log;
    // False reports that something was skipped, not that the load was dropped: "Good" from the
    // same table is set up afterwards.
    EXPECT_FALSE(Input::LoadAxes(R"({"axes": [
        {"name": "Good", "positive": "x"},
        {"name": "Typo", "positive": "lefft shift"},
        {"positive": "y"},
        {"name": "Pad", "type": "gamepad", "axis": "sideways"}
    ]})",
                                 "input.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Input: input.json: axes[1] (\"Typo\") field \"positive\" names no key: \"lefft "
                             "shift\"; entry skipped."));
    EXPECT_TRUE(log.Contains("Input: input.json: axes[2] has no name; entry skipped."));
    EXPECT_TRUE(Input::HasAxis("Good"));
    EXPECT_FALSE(Input::HasAxis("Typo"));
    EXPECT_FALSE(Input::HasAxis("Pad"));
    log.Clear();
    EXPECT_EQ(Input::GetAxis("Typo"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Typo"), 0.0f);
    EXPECT_EQ(log.Count("Input axis 'Typo' is not set up."), 1);  // once, not every frame
    EXPECT_FALSE(Input::LoadAxes("{ not json", "broken.json"));
    EXPECT_TRUE(log.Contains("Input: broken.json is not an axis table (an object with an \"axes\" list)."));
}

TEST_F(InputTest, SdlEventsBecomeKeysPointersAndText) {
    SdlInput sdl;  // no window: events are handed in directly
    Screen::SetSize(1280, 720);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_LSHIFT;
    sdl.Handle(&e);
    // Clears the union, so that fields of the last event cannot leak into the next one.
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 20;  // from the top
    sdl.Handle(&e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.75f;
    sdl.Handle(&e);
    e = {};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "ış");
    sdl.Handle(&e);
    world.Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetMouseButton(0));
    // SDL counts y down from the top and Input counts up from the bottom: 720 - 20 = 700.
    EXPECT_EQ(Input::mousePosition(), (Vector3{100, 700, 0}));
    EXPECT_EQ(Input::inputString(), "ış");
    // The left mouse button is down too and may stand in as a touch, so the finger is looked up by
    // id. SDL gives its place as fractions of the window: 0.25 * 1280 = 320 and (1 - 0.75) * 720 =
    // 180.
    bool finger = false;
    for (const Touch& t : Input::touches())
        if (t.fingerId == 7) {
            finger = true;
            EXPECT_EQ(t.position, (Vector2{320, 180}));
        }
    EXPECT_TRUE(finger);
    // Focus lost: keys held would never see their release.
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    sdl.Handle(&e);
    world.Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
}

}  // namespace

namespace {

// A game controller made by SDL itself (a virtual device), read through the real event path.
TEST_F(InputTest, GameControllerButtonsAndSticksArriveUnderTheirNames) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual Pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    {
        SdlInput sdl;  // opens the controller it finds
        EXPECT_TRUE(Input::gamepadConnected());
        // Looks the device up among those already open, so a null here would mean that SdlInput
        // did not open it.
        SDL_Joystick* joy = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
        ASSERT_NE(joy, nullptr);
        // The order matters: the update turns the virtual device's state into queued events, the
        // poll loop hands these to SdlInput, and the frame step makes them visible to the getters.
        // The first call drains what attaching has queued, before anything is pressed.
        auto pump = [&] {
            SDL_JoystickUpdate();
            SDL_Event e;
            while (SDL_PollEvent(&e)) sdl.Handle(&e);
            world.Frame();
        };
        pump();
        SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_START, 1);
        SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_RIGHTSTICK, 1);
        // Up is negative in SDL and positive on the vertical axis, so this has to read +1 below.
        SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
        SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
        pump();
        EXPECT_TRUE(Input::GetButtonDown("Start"));
        // SDL numbers Start as 6 in its own enum; Input uses its own numbering, where it is 7.
        EXPECT_TRUE(Input::GetKey(KeyCode::JoystickButton7));
        EXPECT_TRUE(Input::GetButton("RightAnalogueClick"));
        EXPECT_FALSE(Input::GetButton("A"));
        EXPECT_NEAR(Input::GetAxis("LeftAnalogVertical"), 1.0f, 1e-3f);
        EXPECT_NEAR(Input::GetAxis("RT"), 1.0f, 1e-3f);
        EXPECT_TRUE(Input::anyKeyDown());
        SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_START, 0);
        pump();
        EXPECT_TRUE(Input::GetButtonUp("Start"));
        // Unplugged: everything it held lets go.
        SDL_JoystickDetachVirtual(index);
        pump();
        EXPECT_FALSE(Input::gamepadConnected());
        EXPECT_FALSE(Input::GetButton("RightAnalogueClick"));
        EXPECT_EQ(Input::GetAxis("RT"), 0.0f);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace

namespace {

// The windowed path: events pushed into SDL's queue come out of the window's pump as input, and
// the engine can close the window before the input service without harm.
TEST(InputWindowed, EventsFromTheWindowsPumpReachInputAndShutdownIsSafe) {
    // Set before SDL starts its video part, which reads it then. With no display and no driver
    // chosen, the offscreen driver lets the test run on a machine without a screen.
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Input::Reset();
    auto engine = std::make_unique<Engine>(EngineOptions{.headless = false});
    Window::Settings ws;
    ws.width = 320;
    ws.height = 180;
    ws.hidden = true;
    auto render = std::make_unique<RenderService>(ws);
    if (!render->window()) GTEST_SKIP() << "no window on this machine";
    engine->AddService(std::move(render));
    engine->AddService(std::make_unique<SdlInput>());
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_V;
    SDL_PushEvent(&e);
    engine->RunFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::V));
    // The key was pushed without a release, so the second frame keeps it held but must not repeat
    // the down edge.
    engine->RunFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::V));
    EXPECT_TRUE(Input::GetKey(KeyCode::V));
    engine.reset();  // the window goes first, then input
    Input::Reset();
}

}  // namespace
