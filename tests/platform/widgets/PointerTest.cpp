#include "WidgetFixture.h"

namespace widgets_test {
namespace {

using PointerTest = WidgetTest;

struct Counts {
    int downs = 0, ups = 0, clicks = 0, held = 0;
};
void Watch(Button* b, Counts& c) {
    b->onPointerDown.AddListener([&c] { ++c.downs; });
    b->onPointerUp.AddListener([&c] { ++c.ups; });
    b->onClick.AddListener([&c] { ++c.clicks; });
    b->whileHeld.AddListener([&c] { ++c.held; });
}

TEST_F(PointerTest, TwoFingersHoldTwoButtonsAndReleaseInEitherOrder) {
    struct Order {
        const char* what;
        std::vector<int> releases;  // fingers lifted one frame apart; -1 lifts both in one frame
    };
    const Order orders[] = {{"throttle first", {1, 2}}, {"steer first", {2, 1}}, {"together", {-1}}};
    for (const Order& o : orders) {
        Button* throttle = MakeButton(std::string("throttle ") + o.what, {1100, 100});
        Button* steer = MakeButton(std::string("steer ") + o.what, {150, 100});
        Counts t, s;
        Watch(throttle, t);
        Watch(steer, s);
        Down(1, {1100, 100});
        Down(2, {150, 110});
        EXPECT_TRUE(throttle->isPressed()) << o.what;
        EXPECT_TRUE(steer->isPressed()) << o.what;
        EXPECT_EQ(EventSystem::heldPointerCount(), 2) << o.what;
        world.Frames(3);
        EXPECT_TRUE(throttle->isPressed() && steer->isPressed()) << o.what;
        for (size_t i = 0; i < o.releases.size(); ++i) {
            int finger = o.releases[i];
            if (finger < 0) {
                InputFeed::TouchUp(1);
                InputFeed::TouchUp(2);
                world.Frame();
            } else {
                Up(finger);
                Button* lifted = finger == 1 ? throttle : steer;
                Button* other = finger == 1 ? steer : throttle;
                EXPECT_FALSE(lifted->isPressed()) << o.what;
                EXPECT_EQ(other->isPressed(), i + 1 < o.releases.size()) << o.what;
            }
        }
        for (const Counts* c : {&t, &s}) {
            EXPECT_EQ(c->downs, 1) << o.what;
            EXPECT_EQ(c->ups, 1) << o.what;
            EXPECT_EQ(c->clicks, 1) << o.what;
            EXPECT_GE(c->held, 4) << o.what;  // every frame while held
        }
        EXPECT_EQ(EventSystem::heldPointerCount(), 0) << o.what;
        throttle->gameObject()->SetActive(false);
        steer->gameObject()->SetActive(false);
    }
}

TEST_F(PointerTest, AClickNeedsDownAndUpOnTheSameButton) {
    Button* under = MakeButton("under", {300, 300});  // drawn first, so below "a"
    Button* a = MakeButton("a", {300, 300});
    Button* b = MakeButton("b", {600, 300});
    Counts ca, cb;
    Watch(a, ca);
    Watch(b, cb);
    // Slide off before lifting: the release goes to the pressed button, no click anywhere.
    Down(1, {300, 300});
    Move(1, {600, 300});
    Up(1);
    EXPECT_EQ(ca.downs, 1);
    EXPECT_EQ(ca.ups, 1);
    EXPECT_EQ(ca.clicks, 0);
    EXPECT_EQ(cb.downs + cb.ups + cb.clicks, 0);
    EXPECT_FALSE(a->isPressed());
    // The mouse is a finger too.
    InputFeed::MoveMouse({600, 300});
    InputFeed::SetMouseButton(0, true);
    world.Frame();
    InputFeed::SetMouseButton(0, false);
    world.Frame();
    EXPECT_EQ(cb.clicks, 1);
    // Not interactable: nothing fires, and it still shields what is under it.
    Counts cu;
    Watch(under, cu);
    a->interactable = false;
    Tap(1, {300, 300});
    EXPECT_EQ(ca.clicks, 0);
    EXPECT_EQ(ca.downs, 1);
    EXPECT_EQ(cu.clicks + cu.downs, 0);
    a->interactable = true;
    Tap(1, {300, 300});
    EXPECT_EQ(ca.clicks, 1);
}

TEST_F(PointerTest, TheTopMostWidgetTakesThePointer) {
    // Later siblings draw over earlier ones; a canvas with a higher sorting order over both,
    // even when it was made first.
    GameObject* overlay = world.Create("overlay");
    auto* oc = overlay->AddComponent<Canvas>();
    oc->sortingOrder = 5;
    Button* popup = MakeButton("popup", {640, 360}, {100, 60}, overlay);
    Button* back = MakeButton("back", {640, 360});
    Button* front = MakeButton("front", {640, 360});
    Counts cp, cb, cf;
    Watch(popup, cp);
    Watch(back, cb);
    Watch(front, cf);
    Tap(1, {640, 360});
    EXPECT_EQ(cp.clicks, 1);
    overlay->SetActive(false);
    Tap(1, {640, 360});
    EXPECT_EQ(cf.clicks, 1);
    EXPECT_EQ(cb.clicks, 0);
    // A picture that is not a raycast target lets the pointer through.
    front->GetComponent<Image>()->raycastTarget = false;
    Tap(1, {640, 360});
    EXPECT_EQ(cb.clicks, 1);
    // A label on a button belongs to the button: the event goes to its parent with a handler.
    GameObject* label = world.Create("label", back->transform());
    label->AddComponent<Text>()->text = "Back";
    label->GetComponent<RectTransform>()->Stretch();
    EXPECT_EQ(EventSystem::Raycast({640, 360}), back->gameObject());
    Tap(1, {640, 360});
    EXPECT_EQ(cb.clicks, 2);
    EXPECT_EQ(EventSystem::Raycast({10, 10}), nullptr);
}

TEST_F(PointerTest, AHiddenPanelsButtonsGetNothingAndAreNotFound) {
    GameObject* touchPanel = Panel("touch");
    GameObject* tiltPanel = Panel("tilt");
    Button* left = MakeButton("left", {150, 100}, {100, 60}, touchPanel);
    Button* nitro = MakeButton("nitro", {1100, 100}, {100, 60}, tiltPanel);
    Counts cl, cn;
    Watch(left, cl);
    Watch(nitro, cn);
    tiltPanel->SetActive(false);
    Tap(1, {1100, 100});
    EXPECT_EQ(cn.downs + cn.clicks, 0);
    EXPECT_EQ(canvas->GetComponentsInChildren<Button>().size(), 1u);
    EXPECT_EQ(canvas->GetComponentsInChildren<Button>(true).size(), 2u);

    // Hidden while held: the button is released at once, so a held control never sticks.
    Down(2, {150, 100});
    EXPECT_TRUE(left->isPressed());
    touchPanel->SetActive(false);
    world.Frame();
    EXPECT_FALSE(left->isPressed());
    EXPECT_EQ(cl.ups, 1);
    Up(2);
    EXPECT_EQ(cl.ups, 1);
    EXPECT_EQ(cl.clicks, 0);
    // Shown again, it works as before.
    touchPanel->SetActive(true);
    Tap(3, {150, 100});
    EXPECT_EQ(cl.clicks, 1);
}

// A control of the game's own, handling pointers without being a Button.
class PedalProbe : public Component, public IPointerDownHandler, public IPointerUpHandler {
    ENGINE_COMPONENT(PedalProbe)
  public:
    std::vector<int> downs, ups;
    void OnPointerDown(const PointerEventData& e) override { downs.push_back(e.pointerId); }
    void OnPointerUp(const PointerEventData& e) override { ups.push_back(e.pointerId); }
};

TEST_F(PointerTest, GameComponentsReceivePointerEventsAndDestroyedTargetsAreSafe) {
    GameObject* pedal = world.Create("pedal", canvas->transform());
    Place(pedal, {0, 0}, {1100, 100}, {120, 120})->pivot = {0.5f, 0.5f};
    pedal->AddComponent<Image>();
    auto* probe = pedal->AddComponent<PedalProbe>();
    Down(7, {1100, 100});
    Down(8, {1110, 90});
    Up(7);
    EXPECT_EQ(probe->downs, (std::vector<int>{7, 8}));
    EXPECT_EQ(probe->ups, (std::vector<int>{7}));
    // Destroyed under a finger: the finger's later moves and release touch nothing.
    Destroy(pedal);
    world.Frame();
    Move(8, {1000, 100});
    Up(8);
    EXPECT_EQ(EventSystem::heldPointerCount(), 0);
}

TEST_F(PointerTest, SceneBoundCallsReachComponentOperationsWithTheirArgument) {
    struct Receiver : Component {
        ENGINE_COMPONENT(Receiver)
      public:
        std::vector<int> chosen;
        bool OnMessage(const std::string& m, const std::any& a) override {
            if (m != "SelectExhaust") return false;
            chosen.push_back(std::any_cast<int>(a));
            return true;
        }
    };
    auto* receiver = world.Create("selection")->AddComponent<Receiver>();
    Button* b = MakeButton("exhaust 3", {640, 360});
    PersistentCall call;
    call.target = receiver->gameObject();
    call.method = "SelectExhaust";
    call.argument = "int";
    call.intArgument = 3;
    b->onClick.persistentCalls.push_back(call);
    Tap(1, {640, 360});
    EXPECT_EQ(receiver->chosen, (std::vector<int>{3}));
    // A copy of the button keeps its scene-bound call but not the listeners added by code.
    int codeCalls = 0;
    b->onClick.AddListener([&] { ++codeCalls; });
    GameObject* copy = Instantiate(*b->gameObject());
    copy->GetComponent<Button>()->Press();
    EXPECT_EQ(receiver->chosen, (std::vector<int>{3, 3}));
    EXPECT_EQ(codeCalls, 0);
}

}  // namespace
}  // namespace widgets_test
