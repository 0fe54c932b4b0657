/*
 * Builds the race setup screen in code: a backdrop, a canvas with a top bar, two cards, two
 * columns of option rows, a message line and the bottom buttons. BuildRaceMenuScreen creates the
 * manager object with its components before these widgets, because their handlers need references
 * to them. Input goes from a widget's handler to a MenuManager method; the widgets that show
 * results are stored in manager->readouts, where MenuManager can reach them later. The local
 * builder only lays out the repeated shapes and is gone once the screen is built.
 */
#include "menu/MainMenu.h"
#include "menu/MainUtility.h"
#include "menu/MenuBackdrop.h"
#include "menu/MenuManager.h"
#include "menu/MenuNavigator.h"
#include "menu/MenuScenes.h"
#include "menu/MenuScreens.h"
#include "menu/MenuWidgets.h"
#include "race/DataLoader.h"

namespace menu {

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::Vector2;
using Vorn::MenuManager;

namespace {

constexpr float kColumn = 455;      // width of each of the two columns
// The columns leave a gap of 20 in the middle: the right one spans 237.5 - 227.5 = 10 to 465 and
// the left one mirrors it. A new width needs new centres too.
constexpr float kColumnX = 237.5f;  // centre of a column from the screen's centre
constexpr float kCaptionWidth = 165;

// Holds what the layout helpers share. It is a local of BuildRaceMenuScreen, so the handlers it
// adds copy `manager` instead of capturing `this`, which would dangle after the build.
struct RaceMenuBuilder {
    MenuWidgets& w;
    GameObject* canvas;
    Ref<MenuManager> manager;

    // A row of a column: its caption on the left, the control on the right, `y` from the top.
    GameObject* Row(const std::string& name, int column, float y, const std::string& caption) {
        float x = column == 0 ? -kColumnX : kColumnX;
        GameObject* row = w.Placed(name, canvas, {0.5f, 1}, {x, y}, {kColumn, 52});
        // Positions are centres, so half the caption's width puts its left edge flush with the
        // row's.
        w.Label("Caption", row, {0, 0.5f}, {kCaptionWidth / 2, 0}, {kCaptionWidth, 48}, 24,
                TextAnchor::MiddleLeft, caption, kDimTextColor);
        return row;
    }

    // "<  value  >": the value label between two step buttons.
    engine::Text* Stepper(GameObject* parent, Vector2 anchor, Vector2 pos, float width, int fontSize,
                          const std::function<void(MenuManager&, int)>& step) {
        GameObject* box = w.Placed("Stepper", parent, anchor, pos, {width, 52});
        for (int dir : {-1, 1}) {
            // Each button is 56 wide with its centre 28 in from the edge, so the pair sits flush
            // with the box.
            engine::Button* b = w.Button(dir < 0 ? "Previous" : "Next", box, {dir < 0 ? 0.0f : 1.0f, 0.5f},
                                         {dir < 0 ? 28.0f : -28.0f, 0}, {56, 52}, dir < 0 ? "<" : ">", 30);
            // `step` and `dir` are copied, as both end with this call. The reference is checked at
            // click time, so a click after the manager is gone does nothing.
            b->onClick.AddListener([m = manager, step, dir] {
                if (MenuManager* mm = m.get()) step(*mm, dir);
            });
        }
        // The 120 taken off clears both 56-wide buttons and leaves 4 on each side: a box of 290
        // gives a label of 170.
        return w.Label("Value", box, {0.5f, 0.5f}, {0, 0}, {width - 120, 52}, fontSize,
                       TextAnchor::MiddleCenter, "");
    }

    // A card for the vehicle or the track: title, name with step buttons, a detail line, its state
    // and a buy button shown while it is locked.
    void Card(const std::string& name, int column, const std::string& title,
              engine::Ref<engine::Text>& nameOut, engine::Ref<engine::Text>& infoOut,
              engine::Ref<engine::Text>& stateOut, engine::Ref<GameObject>& buyOut,
              const std::function<void(MenuManager&, int)>& step,
              const std::function<void(MenuManager&)>& buy) {
        float x = column == 0 ? -kColumnX : kColumnX;
        // Centred 191 below the top and 206 high, the card covers 88 to 294, between the top bar,
        // which ends at 76, and the first row, which starts at 312.
        GameObject* card = w.Placed(name, canvas, {0.5f, 1}, {x, -191}, {kColumn, 206});
        w.Plate(card);
        // Sums such as 20 + 150 are the margin plus half the width, which keeps the left edge 20
        // in from the card's.
        w.Label("Title", card, {0, 1}, {20 + 150, -22}, {300, 32}, 22, TextAnchor::MiddleLeft, title,
                kAccentColor);
        // The out parameters are the manager's own readout fields, so assigning them is what
        // connects the card to MenuManager.
        nameOut = Stepper(card, {0.5f, 1}, {0, -70}, kColumn - 30, 32, step);
        infoOut = w.Label("Info", card, {0.5f, 1}, {0, -118}, {kColumn - 40, 30}, 22,
                          TextAnchor::MiddleCenter, "", kDimTextColor);
        stateOut = w.Label("State", card, {0, 0}, {20 + 130, 36}, {260, 40}, 24, TextAnchor::MiddleLeft, "");
        // The state label ends at 280 and this button starts at 455 - 170 = 285, so widening
        // either one makes them overlap.
        engine::Button* b = w.Button("BuyButton", card, {1, 0}, {-20 - 75, 36}, {150, 52}, "BUY", 26);
        b->onClick.AddListener([m = manager, buy] {
            if (MenuManager* mm = m.get()) buy(*mm);
        });
        buyOut = b->gameObject();
    }
};

}  // namespace

void BuildRaceMenuScreen(engine::Scene& scene) {
    BuildMenuBackdrop(scene);
    MenuWidgets w{scene};
    GameObject* canvas = w.Canvas("RaceMenuCanvas");
    w.Shade(w.Stretched("Shade", canvas), {0.02f, 0.03f, 0.06f, 0.55f});

    GameObject* managerGo = scene.CreateGameObject("Manager");
    managerGo->tag = "Manager";
    managerGo->AddComponent<MainUtility>();
    auto* mainMenu = managerGo->AddComponent<MainMenu>();
    auto* manager = managerGo->AddComponent<MenuManager>();
    auto* nav = managerGo->AddComponent<MenuNavigator>();
    Ref<MainMenu> mainMenuRef = mainMenu;
    // A reference, not a copy: the assignments below must land in the manager's own readouts.
    MenuManager::Readouts& r = manager->readouts;
    RaceMenuBuilder b{w, canvas, manager};

    GameObject* top = w.Placed("TopBar", canvas, {0.5f, 1}, {0, -44}, {kContentWidth + 5, 64});
    engine::Button* back = w.Button("BackButton", top, {0, 0.5f}, {70, 0}, {140, 58}, "BACK", 26);
    back->onClick.AddListener([mainMenuRef] {
        if (MainMenu* m = mainMenuRef.get()) m->LoadLevel(kMainMenuScene);
    });
    w.Label("Title", top, {0.5f, 0.5f}, {0, 0}, {400, 64}, 44, TextAnchor::MiddleCenter, "RACE",
            kAccentColor);
    GameObject* balance = w.Placed("BalancePlate", top, {1, 0.5f}, {-150, 0}, {300, 56});
    w.Plate(balance);
    r.currency =
        w.Label("Balance", balance, {0.5f, 0.5f}, {0, 0}, {270, 50}, 28, TextAnchor::MiddleRight, "");

    b.Card(
        "VehicleCard", 0, "VEHICLE", r.vehicleName, r.vehicleInfo, r.vehicleState, r.vehicleBuy,
        [](MenuManager& m, int d) { m.NextVehicle(d); }, [](MenuManager& m) { m.BuyVehicle(); });
    b.Card(
        "TrackCard", 1, "TRACK", r.trackName, r.trackInfo, r.trackState, r.trackBuy,
        [](MenuManager& m, int d) { m.NextTrack(d); }, [](MenuManager& m) { m.BuyTrack(); });

    // The control area is 455 - 165 = 290 wide and centred at 165 + 145 = 310 from the row's left
    // edge, so it fills what the caption leaves.
    const float stepX = kCaptionWidth + (kColumn - kCaptionWidth) / 2;
    const float stepW = kColumn - kCaptionWidth;
    // Rows are 52 high and 60 apart, which leaves 8 between them. Both columns use these offsets,
    // so their rows line up.
    const float rows[] = {-338, -398, -458, -518};
    r.raceType = b.Stepper(b.Row("RaceTypeRow", 0, rows[0], "Race"), {0, 0.5f}, {stepX, 0}, stepW, 26,
                           [](MenuManager& m, int d) { m.NextRaceType(d); });
    GameObject* opponentsRow = b.Row("OpponentsRow", 0, rows[1], "Opponents");
    engine::Slider* opponents =
        w.Slider("OpponentsSlider", opponentsRow, {0, 0.5f}, {kCaptionWidth + 100, 0}, {190, 18});
    // Whole steps and the maximum come before the value, so the value is set on the final scale.
    // Setting it without notice, before the handler is added, keeps the build from calling
    // SetOpponents.
    opponents->wholeNumbers = true;
    opponents->SetMaxValue(MenuManager::kMaxOpponents);
    opponents->SetValueWithoutNotify(static_cast<float>(manager->opponents));
    opponents->onValueChanged.AddListener([m = Ref<MenuManager>(manager)](float v) {
        if (MenuManager* mm = m.get()) mm->SetOpponents(static_cast<int>(v));
    });
    // The readout is this label, not the slider, which just sends its changes to SetOpponents.
    r.opponents =
        w.Label("Value", opponentsRow, {1, 0.5f}, {-35, 0}, {70, 48}, 26, TextAnchor::MiddleCenter, "");
    // Passes the wanted number, not a direction: at 3 laps "<" asks for SetLaps(2). No limit is
    // applied here.
    r.laps = b.Stepper(b.Row("LapsRow", 0, rows[2], "Laps"), {0, 0.5f}, {stepX, 0}, stepW, 26,
                       [](MenuManager& m, int d) { m.SetLaps(m.laps + d); });
    r.difficulty = b.Stepper(b.Row("DifficultyRow", 0, rows[3], "Difficulty"), {0, 0.5f}, {stepX, 0}, stepW,
                             26, [](MenuManager& m, int d) { m.NextDifficulty(d); });

    engine::InputField* name = w.InputField("PlayerName", b.Row("NameRow", 1, rows[0], "Name"), {0, 0.5f},
                                            {stepX, 0}, {stepW, 50}, 16);
    // Taken from DataLoader so that the field and the loader share one limit.
    name->characterLimit = static_cast<int>(DataLoader::kMaxPlayerNameLetters);
    name->onValueChanged.AddListener([m = Ref<MenuManager>(manager)](const std::string& v) {
        if (MenuManager* mm = m.get()) mm->SetPlayerName(v);
    });
    r.playerName = name;
    r.controlType = b.Stepper(b.Row("ControlsRow", 1, rows[1], "Controls"), {0, 0.5f}, {stepX, 0}, stepW, 26,
                              [](MenuManager& m, int d) { m.NextControlType(d); });
    // The row's caption is empty because the toggle brings its own text and spans the full 455,
    // centred at 227.5.
    engine::Toggle* autoAccel = w.Toggle("AutoAcceleration", b.Row("AccelRow", 1, rows[2], ""), {0, 0.5f},
                                         {kColumn / 2, 0}, kColumn, "Accelerate by itself");
    autoAccel->onValueChanged.AddListener([m = Ref<MenuManager>(manager)](bool on) {
        if (MenuManager* mm = m.get()) mm->SetAutoAcceleration(on);
    });
    r.autoAcceleration = autoAccel;
    engine::Slider* volume = w.Slider("MasterVolume", b.Row("VolumeRow", 1, rows[3], "Volume"), {0, 0.5f},
                                      {stepX, 0}, {stepW - 30, 18});
    volume->onValueChanged.AddListener([m = Ref<MenuManager>(manager)](float v) {
        if (MenuManager* mm = m.get()) mm->SetMasterVolume(v);
    });
    r.masterVolume = volume;

    r.message = w.Label("Message", canvas, {0.5f, 1}, {0, -572}, {kContentWidth, 40}, 24,
                        TextAnchor::MiddleCenter, "");

    engine::Button* race =
        w.Button("RaceButton", canvas, {0.5f, 0}, {kColumnX, 56}, {kColumn, 76}, "RACE", 38);
    if (engine::Image* face = race->GetComponent<engine::Image>()) face->color = {0.80f, 0.55f, 0.05f, 1};
    race->onClick.AddListener([m = Ref<MenuManager>(manager)] {
        if (MenuManager* mm = m.get()) mm->StartRace();
    });
    r.raceButton = race;
    engine::Button* backBottom =
        w.Button("MenuButton", canvas, {0.5f, 0}, {-kColumnX, 56}, {kColumn, 76}, "MAIN MENU", 30);
    backBottom->onClick.AddListener([mainMenuRef] {
        if (MainMenu* m = mainMenuRef.get()) m->LoadLevel(kMainMenuScene);
    });

    // One panel serves both components, so MainMenu and MenuManager each get a reference to it.
    GameObject* loading = w.LoadingPanel(canvas);
    mainMenu->Loading = loading;
    r.loading = loading;
    // Of the two buttons that lead to the main menu, the navigator gets the top one as its back
    // button.
    nav->firstSelected = race;
    nav->backButton = back;
}

}  // namespace menu
