/*
 * Builds the level's canvas once, in code, and wires it up in both directions. Widgets that a
 * component drives itself are stored straight into the manager, the HUD and the input system,
 * while texts and panels that are filled in or shown later are returned in LevelPanels. Clicks go
 * the other way: each listener holds a Ref, tests it when it fires, and then calls the component
 * that does the work. The dialog panels come from one helper that leaves them hidden, so they are
 * shown through the pointers stored here.
 */
#include "levels/LevelPanels.h"

#include "menu/MenuScenes.h"
#include "menu/MenuWidgets.h"
#include "platform/leveltemplate/SteeringWheel.h"

namespace levels {

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::Vector2;
using menu::MenuWidgets;

namespace {

// A centred panel with a title, over a dim screen; hidden until its moment.
GameObject* Panel(MenuWidgets& w, GameObject* canvas, const std::string& name, const std::string& title,
                  engine::Color titleColor) {
    // The root covers the canvas and carries only the shade; what a panel shows goes into the
    // child named "Box", with its heading in "Title". Both names are looked up again below, so
    // renaming one here breaks those lookups.
    GameObject* panel = w.Stretched(name, canvas);
    // The shade takes part in raycasts, so a tap beside the box lands on it and not on the pedals
    // and steering underneath.
    w.Shade(panel, {0.02f, 0.03f, 0.05f, 0.55f})->raycastTarget = true;
    GameObject* box = w.Placed("Box", panel, {0.5f, 0.5f}, {0, 0}, {760, 460});
    w.Plate(box, {0.05f, 0.07f, 0.10f, 0.96f});
    w.Label("Title", box, {0.5f, 1}, {0, -50}, {700, 70}, 50, TextAnchor::MiddleCenter, title, titleColor);
    // Hiding the root hides the box and its children too, so one call shows or hides a whole
    // panel.
    panel->SetActive(false);
    return panel;
}

// Works only on a panel made by Panel(): the result of Find is used without a null test, so a
// child named "Box" has to exist.
GameObject* Box(GameObject* panel) {
    return panel->transform()->Find("Box")->gameObject();
}

// The function is moved into the button's listener list, beside whatever is already bound there,
// so binding twice runs both.
void OnClick(engine::Button* b, std::function<void()> fn) {
    b->onClick.AddListener(std::move(fn));
}

// `pos` is measured from the middle of the box's bottom edge, which lets each panel fit the same
// button into its own row.
void LevelMenuButton(MenuWidgets& w, GameObject* box, Vector2 pos, MainMenu* mainMenu) {
    Ref<MainMenu> menuRef = mainMenu;
    OnClick(w.Button("LevelsButton", box, {0.5f, 0}, pos, {220, 70}, "LEVELS", 26), [menuRef] {
        // The time scale is global, so it goes back to 1 before the load; a level left while time
        // stood still could otherwise hand that scale on to the menu.
        engine::Time::SetTimeScale(1);
        if (MainMenu* m = menuRef.get()) m->LoadLevel(menu::kLevelMenuScene);
    });
}

// `out` passes the button back to callers that also list it for the HUD; the pause panel leaves it
// null.
void RetryButton(MenuWidgets& w, GameObject* box, Vector2 pos, Success* success,
                 engine::Button** out = nullptr) {
    Ref<Success> ref = success;
    engine::Button* b = w.Button("RetryButton", box, {0.5f, 0}, pos, {220, 70}, "RETRY", 26);
    OnClick(b, [ref] {
        // The scale is restored outside the null test, so a click brings time back to 1 even when
        // the Success component is gone.
        engine::Time::SetTimeScale(1);
        if (Success* s = ref.get()) s->Retry();
    });
    if (out) *out = b;
}

// The steering wheel layout, the arrow layout and the pedals.
void BuildControls(MenuWidgets& w, GameObject* canvas, InputSystem* input) {
    // The listeners outlive this function, so they capture a Ref and test it on each call instead
    // of keeping the raw pointer.
    Ref<InputSystem> in = input;
    GameObject* wheelLayout = w.Placed("SteeringWheelLayout", canvas, {0, 0}, {190, 190}, {300, 300});
    // The spoke and the mark are children of this object, so turning it turns the whole drawn
    // wheel, while the layout around it stays put.
    GameObject* wheel = w.Placed("SteeringWheel", wheelLayout, {0.5f, 0.5f}, {0, 0}, {280, 280});
    auto* rim = wheel->AddComponent<engine::Image>();
    rim->sprite = engine::Sprite::Ring(0.2f, 256);
    rim->color = {0.92f, 0.93f, 0.95f, 0.85f};
    GameObject* spoke = w.Placed("Spoke", wheel, {0.5f, 0.5f}, {0, 0}, {230, 26});
    w.Plate(spoke, {0.92f, 0.93f, 0.95f, 0.85f});
    // The ring and the spoke look the same after half a turn; the coloured mark at the top is what
    // makes the angle readable.
    GameObject* top = w.Placed("TopMark", wheel, {0.5f, 1}, {0, -14}, {26, 28});
    w.Plate(top, menu::kAccentColor);
    input->steeringWheel = wheel->AddComponent<SteeringWheel>();
    input->sWheel = wheelLayout;

    GameObject* arrows = w.Placed("ArrowKeys", canvas, {0, 0}, {200, 120}, {360, 160});
    // The centres are 180 apart and each button is 160 wide, which leaves a gap of 20 between
    // them.
    engine::Button* left = w.Button("SteerLeft", arrows, {0.5f, 0.5f}, {-90, 0}, {160, 150}, "<", 64);
    engine::Button* right = w.Button("SteerRight", arrows, {0.5f, 0.5f}, {90, 0}, {160, 150}, ">", 64);
    // Steering is repeated for as long as the button is held, with false for left and true for
    // right; a click listener would steer just once per tap.
    left->whileHeld.AddListener([in] {
        if (InputSystem* i = in.get()) i->Steer(false);
    });
    right->whileHeld.AddListener([in] {
        if (InputSystem* i = in.get()) i->Steer(true);
    });
    // SteerRelease takes no direction, so both arrows can share the same release listener.
    for (engine::Button* b : {left, right})
        b->onPointerUp.AddListener([in] {
            if (InputSystem* i = in.get()) i->SteerRelease();
        });
    // Both layouts exist from the start. The arrows begin hidden, so the wheel is the one on
    // screen until the layouts are switched through the pointers stored in `input`.
    input->arrowKeys = arrows;
    arrows->SetActive(false);

    // A pedal needs a press and a release event: the press starts the action and the release ends
    // it. With the release missing, the throttle would never be told to let go.
    engine::Button* gas = w.Button("Throttle", canvas, {1, 0}, {-110, 150}, {150, 230}, "GAS", 30);
    gas->onPointerDown.AddListener([in] {
        if (InputSystem* i = in.get()) i->Throttle();
    });
    gas->onPointerUp.AddListener([in] {
        if (InputSystem* i = in.get()) i->ThrottleRelease();
    });
    engine::Button* brake = w.Button("Brake", canvas, {1, 0}, {-290, 110}, {170, 150}, "BRAKE", 26);
    brake->onPointerDown.AddListener([in] {
        if (InputSystem* i = in.get()) i->Brake(true);
    });
    brake->onPointerUp.AddListener([in] {
        if (InputSystem* i = in.get()) i->Brake(false);
    });
    // Reverse is a toggle and not a pedal, so it is bound to a click and needs no release.
    engine::Button* reverse = w.Button("Reverse", canvas, {1, 0}, {-290, 250}, {110, 90}, "R", 34);
    OnClick(reverse, [in] {
        if (InputSystem* i = in.get()) i->ToggleReversing();
    });
    auto* face = reverse->GetComponent<engine::Image>();
    input->reverseImage = face;
    // The off sprite is the face the button was created with, so it has to be read before anything
    // changes that image.
    input->reverseOffSprite = face->sprite;
    input->reverseOnSprite = engine::Sprite::Circle(128);
}

}  // namespace

// `manager`, `hud` and `input` are dereferenced while building and must not be null. The other
// three parts are only wrapped in Refs, which are tested when a button is clicked.
LevelPanels BuildLevelPanels(engine::Scene& scene, const LevelPanelParts& parts) {
    MenuWidgets w{scene};
    LevelPanels out;
    GameObject* canvas = w.Canvas("LevelCanvas");
    Ref<ParkingManager> managerRef = parts.manager;
    Ref<Success> successRef = parts.success;

    // ---- read-outs ----
    GameObject* info = w.Placed("LevelInfo", canvas, {0, 1}, {200, -60}, {360, 100});
    w.Plate(info);
    // Texts created empty here wait for their content through the returned pointers; the bump,
    // time, speed and gear labels start with a readable value instead.
    out.levelText = w.Label("Level", info, {0.5f, 1}, {0, -28}, {330, 40}, 30, TextAnchor::MiddleLeft, "",
                            menu::kAccentColor);
    Ref<engine::Text> bumps =
        w.Label("Bumps", info, {0.5f, 0}, {0, 26}, {330, 34}, 24, TextAnchor::MiddleLeft, "BUMPS 0");
    parts.hud->bumpsLabel = bumps;

    GameObject* countdown = w.Placed("CountdownPanel", canvas, {0.5f, 1}, {0, -55}, {230, 90});
    w.Plate(countdown);
    parts.manager->timerText = w.Label("Countdown", countdown, {0.5f, 0.5f}, {0, 0}, {220, 80}, 56,
                                       TextAnchor::MiddleCenter, "00:00");
    // The manager gets the plate as well as the text on it, so the whole read-out can be hidden
    // and not just its digits.
    parts.manager->countdownPanel = countdown;

    GameObject* right = w.Placed("Readouts", canvas, {1, 1}, {-200, -60}, {360, 100});
    w.Plate(right);
    out.moneyText = w.Label("Money", right, {0.5f, 1}, {0, -28}, {330, 40}, 28, TextAnchor::MiddleRight, "");
    out.elapsedText = w.Label("Elapsed", right, {0.5f, 0}, {0, 26}, {330, 34}, 22, TextAnchor::MiddleRight,
                              "", menu::kDimTextColor);
    parts.hud->speedLabel =
        w.Label("Speed", canvas, {1, 0}, {-230, 330}, {240, 50}, 36, TextAnchor::MiddleRight, "0 km/h");
    parts.hud->gearLabel = w.Label("Gear", canvas, {1, 0}, {-70, 330}, {60, 50}, 36, TextAnchor::MiddleCenter,
                                   "D", menu::kAccentColor);

    BuildControls(w, canvas, parts.input);

    // Pause and help are 110 wide with centres 120 apart, so 10 stays free between them. The click
    // on pause is bound further down, because its listener needs the pause panel.
    engine::Button* pause = w.Button("PauseButton", canvas, {1, 1}, {-70, -150}, {110, 60}, "II", 30);
    engine::Button* help = w.Button("HelpButton", canvas, {1, 1}, {-190, -150}, {110, 60}, "HELP", 24);
    OnClick(help, [successRef] {
        if (Success* s = successRef.get()) s->ActiveHelper();
    });
    parts.hud->pauseButton = pause;
    parts.hud->helpButton = help;

    // ---- a race's start ----
    out.countLabel = w.Label("StartCount", canvas, {0.5f, 0.5f}, {0, 120}, {500, 160}, 120,
                             TextAnchor::MiddleCenter, "", menu::kAccentColor);
    out.readyPanel = w.Placed("ReadyPanel", canvas, {0.5f, 0.5f}, {0, 240}, {360, 70});
    w.Plate(out.readyPanel);
    w.Label("Ready", out.readyPanel, {0.5f, 0.5f}, {0, 0}, {340, 60}, 36, TextAnchor::MiddleCenter,
            "GET READY");
    // Nothing in this function shows it again; that is done through the returned pointer.
    out.readyPanel->SetActive(false);

    // ---- helper ----
    GameObject* helper = w.Placed("Helper", canvas, {0.5f, 1}, {0, -170}, {720, 110});
    w.Plate(helper, {0.08f, 0.10f, 0.16f, 0.92f});
    out.hintText =
        w.Label("Hint", helper, {0.5f, 0.5f}, {0, 0}, {690, 100}, 24, TextAnchor::MiddleCenter, "");
    parts.manager->Helper = helper;

    // ---- start ----
    GameObject* start = Panel(w, canvas, "StartPanel", "", menu::kAccentColor);
    GameObject* startBox = Box(start);
    // The heading was passed as an empty string, so its text component is fetched by name to be
    // written later with the level's title.
    out.titleText = startBox->transform()->Find("Title")->gameObject()->GetComponent<engine::Text>();
    out.goalText =
        w.Label("Goal", startBox, {0.5f, 0.5f}, {0, 20}, {680, 160}, 28, TextAnchor::MiddleCenter, "");
    w.Label("Keys", startBox, {0.5f, 0.5f}, {0, -80}, {680, 40}, 20, TextAnchor::MiddleCenter,
            "Arrows or W A S D drive, Space handbrake, Enter starts, Esc pauses, H hints",
            menu::kDimTextColor);
    engine::Button* go = w.Button("StartButton", startBox, {0.5f, 0}, {0, 60}, {300, 80}, "START", 34);
    OnClick(go, [managerRef] {
        if (ParkingManager* m = managerRef.get()) m->StartLevel();
    });
    parts.manager->startPanel = start;
    // The panel shows before the level's texts are written: the heading is its level's.
    start->SetActive(true);

    // ---- success ----
    GameObject* passed = Panel(w, canvas, "SuccessPanel", "LEVEL PASSED", {0.35f, 0.9f, 0.4f, 1});
    GameObject* passedBox = Box(passed);
    w.Label("Reward", passedBox, {0.5f, 0.5f}, {0, 30}, {680, 60}, 30, TextAnchor::MiddleCenter,
            "Well parked!", engine::Color::white());
    // The three buttons of this row are 250 apart and 220 wide, which leaves 30 between
    // neighbours.
    out.continueButton =
        w.Button("ContinueButton", passedBox, {0.5f, 0}, {-250, 60}, {220, 70}, "CONTINUE", 26);
    OnClick(out.continueButton, [successRef] {
        if (Success* s = successRef.get()) s->Continue();
    });
    // Filled in by RetryButton through its last parameter, for the HUD's list at the end.
    engine::Button* retryPassed = nullptr;
    RetryButton(w, passedBox, {0, 60}, parts.success, &retryPassed);
    LevelMenuButton(w, passedBox, {250, 60}, parts.mainMenu);
    parts.manager->finishMenu = passed;
    Ref<engine::Text> rewardText =
        passedBox->transform()->Find("Reward")->gameObject()->GetComponent<engine::Text>();
    // Runs when the manager calls it, so it reads the pay and the bumps as they stand then and not
    // at build time. With a reward of 100, 10 XP and 2 collisions, "Well parked!" becomes "+100 $
    // +10 XP    2 bumps". Being an assignment, it replaces any handler set before.
    parts.manager->onFinished = [managerRef, rewardText] {
        ParkingManager* m = managerRef.get();
        engine::Text* t = rewardText.get();
        if (m && t)
            t->text = "+" + std::to_string(m->levelReward) + " $    +" + std::to_string(m->levelXP) +
                      " XP    " + std::to_string(m->collisions) + " bumps";
    };

    // ---- fail ----
    GameObject* failed = Panel(w, canvas, "FailPanel", "TIME IS UP", menu::kLockedColor);
    GameObject* failedBox = Box(failed);
    out.failTitle = failedBox->transform()->Find("Title")->gameObject()->GetComponent<engine::Text>();
    w.Label("Offer", failedBox, {0.5f, 0.5f}, {0, 40}, {680, 60}, 26, TextAnchor::MiddleCenter,
            "Watch a video for five more minutes?", engine::Color::white());
    Ref<odulsure> offer = parts.moreTime;
    engine::Button* more =
        w.Button("MoreTimeButton", failedBox, {0.5f, 0.5f}, {0, -40}, {360, 70}, "MORE TIME", 28);
    // The click only forwards to ac(); this listener neither adds time nor hides the fail panel
    // itself.
    OnClick(more, [offer] {
        if (odulsure* o = offer.get()) o->ac();
    });
    engine::Button* retryFailed = nullptr;
    RetryButton(w, failedBox, {-130, 60}, parts.success, &retryFailed);
    LevelMenuButton(w, failedBox, {130, 60}, parts.mainMenu);
    parts.manager->failMenu = failed;
    out.failPanel = failed;
    parts.hud->moreTimeButton = more;

    // ---- pause ----
    GameObject* paused = Panel(w, canvas, "PausePanel", "PAUSED", engine::Color::white());
    GameObject* pausedBox = Box(paused);
    engine::Button* resume =
        w.Button("ResumeButton", pausedBox, {0.5f, 0.5f}, {0, 20}, {300, 80}, "RESUME", 30);
    Ref<GameObject> pausedRef = paused;
    // Mirrors the pause button: first the component, then the panel. The two Refs are tested
    // separately, so the panel still closes when Success is gone.
    OnClick(resume, [successRef, pausedRef] {
        if (Success* s = successRef.get()) s->devam();
        if (GameObject* p = pausedRef.get()) p->SetActive(false);
    });
    OnClick(pause, [successRef, pausedRef] {
        if (Success* s = successRef.get()) s->durdur();
        if (GameObject* p = pausedRef.get()) p->SetActive(true);
    });
    RetryButton(w, pausedBox, {-130, 60}, parts.success);
    LevelMenuButton(w, pausedBox, {130, 60}, parts.mainMenu);
    parts.hud->resumeButton = resume;

    // Has to come after the panels, since retryFailed and retryPassed are null until RetryButton
    // has written them. The pause panel is represented by its resume button, so its own retry is
    // not listed.
    parts.hud->returnButtons = {go, out.continueButton, retryFailed, retryPassed, resume};

    out.loading = w.LoadingPanel(canvas);
    // Relies on LoadingPanel giving its label the name "Text".
    out.loadingText = out.loading->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>();
    return out;
}

}  // namespace levels
