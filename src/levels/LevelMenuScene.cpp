/*
 * Builds the level menu in code: a backdrop, one canvas with its cards, and a "Manager" object
 * that carries the components behind them. BuildLevelMenuScene() creates the components first,
 * because the card builders store their widgets in them and connect the buttons to them. Button
 * handlers hold a Ref and look the component up when pressed, so they do nothing if it is gone.
 * The scene registers itself under its name during start-up, so no other code has to call the
 * builder directly.
 */
#include "levels/LevelMenuScene.h"

#include "garage/T_Money.h"
#include "levels/ControlChoice.h"
#include "levels/LevelCatalog.h"
#include "levels/LevelChoice.h"
#include "levels/LevelVehicle.h"
#include "levels/Statistics.h"
#include "levels/UpgradeShop.h"
#include "levels/aracsec.h"
#include "menu/MainMenu.h"
#include "menu/MainUtility.h"
#include "menu/MenuBackdrop.h"
#include "menu/MenuNavigator.h"
#include "menu/MenuWidgets.h"
#include "platform/assets/SceneFile.h"

namespace levels {

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using menu::MenuWidgets;

namespace {

// The columns are 455 wide and centred 237.5 to either side of the middle, so they span -465 to
// -10 and 10 to 465 with a gap of 20 between them.
constexpr float kLeftX = -237.5f, kRightX = 237.5f, kColumn = 455;

// Returns the button of level 1, which the caller makes the first selection, or null when there
// are no numbered levels.
engine::Button* BuildLevelGrid(MenuWidgets& w, GameObject* canvas, LevelChoice* choice) {
    GameObject* card = w.Placed("LevelSelection", canvas, {0.5f, 1}, {kLeftX, -330}, {kColumn, 400});
    w.Plate(card);
    w.Label("Caption", card, {0.5f, 1}, {0, -26}, {420, 36}, 26, TextAnchor::MiddleLeft, "CHOOSE A LEVEL",
            menu::kDimTextColor);
    Ref<LevelChoice> ref = choice;
    // Practice is kept out of choice->buttons: that list maps entry n - 1 to level n, and its
    // buttons can be locked, while level 0 is always open.
    engine::Button* practice = w.Button("Practice", card, {0.5f, 1}, {0, -80}, {410, 56}, "PRACTICE BAY", 24);
    practice->onClick.AddListener([ref] {
        if (LevelChoice* c = ref.get()) c->Choose(0);
    });
    const int count = LevelCount();
    engine::Button* first = nullptr;
    for (int n = 1; n <= count; ++n) {
        // Four buttons to a row. Level 6 gets column 1, row 1, which is x = -52 and y = -246. The
        // 12 levels fill three rows, the last centred at y = -332; a thirteenth would land at
        // -418, below the card's height of 400, so the card has to grow with the catalogue.
        const int col = (n - 1) % 4, row = (n - 1) / 4;
        engine::Button* b =
            w.Button("Level" + std::to_string(n), card, {0.5f, 1},
                     {-156.0f + 104.0f * static_cast<float>(col), -160.0f - 86.0f * static_cast<float>(row)},
                     {94, 76}, std::to_string(n), 34);
        b->onClick.AddListener([ref, n] {
            if (LevelChoice* c = ref.get()) c->Choose(n);
        });
        // The order of adding matters, since LevelChoice::Refresh() works out the level from the
        // position. It also replaces the plain number given as caption here with the open or
        // locked look.
        choice->buttons.emplace_back(b);
        if (!first) first = b;
    }
    return first;
}

void BuildUpgrades(MenuWidgets& w, GameObject* canvas, UpgradeShop* shop) {
    GameObject* card = w.Placed("Upgrades", canvas, {0.5f, 1}, {kRightX, -245}, {kColumn, 230});
    w.Plate(card);
    w.Label("Caption", card, {0.5f, 1}, {0, -26}, {420, 36}, 26, TextAnchor::MiddleLeft, "UPGRADES",
            menu::kDimTextColor);
    Ref<UpgradeShop> ref = shop;
    for (int k = 0; k < 3; ++k) {
        // Rows at y = -72, -122 and -172. The same k serves as row, as slot in the shop's two
        // arrays and as UpgradeKind, so the label and the buy button of a row always belong to one
        // upgrade.
        const float y = -72.0f - 50.0f * static_cast<float>(k);
        // Label and button start with empty text; the shop gets hold of both here so that it can
        // fill them in.
        shop->levelTexts[static_cast<size_t>(k)] =
            w.Label("Level" + std::to_string(k), card, {0.5f, 1}, {-70, y}, {290, 44}, 22,
                    TextAnchor::MiddleLeft, "");
        engine::Button* buy = w.Button(std::string("Buy") + UpgradeName(static_cast<UpgradeKind>(k)), card,
                                       {0.5f, 1}, {150, y}, {130, 44}, "", 22);
        buy->onClick.AddListener([ref, k] {
            if (UpgradeShop* s = ref.get()) s->Buy(static_cast<UpgradeKind>(k));
        });
        shop->buyButtons[static_cast<size_t>(k)] = buy;
    }
    shop->message = w.Label("Message", card, {0.5f, 0}, {0, 22}, {420, 30}, 20, TextAnchor::MiddleCenter, "",
                            menu::kAccentColor);
}

void BuildVehicleAndControls(MenuWidgets& w, GameObject* canvas, aracsec* carousel, ControlChoice* controls) {
    GameObject* card = w.Placed("VehicleCard", canvas, {0.5f, 1}, {kRightX, -455}, {kColumn, 170});
    w.Plate(card);
    w.Label("Caption", card, {0.5f, 1}, {0, -24}, {420, 32}, 22, TextAnchor::MiddleLeft, "VEHICLE",
            menu::kDimTextColor);
    Ref<aracsec> ref = carousel;
    engine::Button* prev = w.Button("PreviousVehicle", card, {0, 1}, {40, -66}, {56, 48}, "<", 30);
    engine::Button* next = w.Button("NextVehicle", card, {1, 1}, {-40, -66}, {56, 48}, ">", 30);
    prev->onClick.AddListener([ref] {
        if (aracsec* a = ref.get()) a->aracdegisgeri();
    });
    next->onClick.AddListener([ref] {
        if (aracsec* a = ref.get()) a->aracdegisileri();
    });
    // The entries lie on top of each other at one spot between the arrows, so they all begin
    // hidden and the carousel is given them to show.
    GameObject* entries[kVehicleLooks];
    for (int i = 0; i < kVehicleLooks; ++i) {
        entries[i] =
            w.Placed(std::string("Entry") + VehicleLookName(i), card, {0.5f, 1}, {0, -66}, {300, 48});
        w.Label("Name", entries[i], {0.5f, 0.5f}, {0, 0}, {300, 48}, 28, TextAnchor::MiddleCenter,
                std::string(VehicleLookName(i)) + " car");
        entries[i]->SetActive(false);
    }
    // The carousel has five named fields rather than a list, so kVehicleLooks must be at least 5
    // for these reads, and a sixth look would be built but never handed over.
    carousel->bir = entries[0];
    carousel->iki = entries[1];
    carousel->uc = entries[2];
    carousel->dort = entries[3];
    carousel->bes = entries[4];

    Ref<ControlChoice> cref = controls;
    // The order has to match ControlChoice::kTypes, which gives the value for button i. The
    // position cannot stand in for the type: TILT is button 2, while the level's input knows
    // tilting as 3.
    const char* names[3] = {"WHEEL", "ARROWS", "TILT"};
    for (int i = 0; i < 3; ++i) {
        engine::Button* b = w.Button(std::string("Control") + names[i], card, {0.5f, 0},
                                     {-140.0f + 140.0f * static_cast<float>(i), 32}, {130, 44}, names[i], 20);
        const int type = ControlChoice::kTypes[static_cast<size_t>(i)];
        b->onClick.AddListener([cref, type] {
            if (ControlChoice* c = cref.get()) c->Choose(type);
        });
        controls->buttons[static_cast<size_t>(i)] = b;
    }
}

void BuildCareer(MenuWidgets& w, GameObject* canvas, Statistics* stats) {
    GameObject* card = w.Placed("Career", canvas, {0.5f, 0}, {0, 70}, {menu::kContentWidth, 96});
    w.Plate(card);
    const char* captions[5] = {"PASSED", "FAILED", "LEVELS", "BUMPS", "SCORE"};
    // Pointers to the statistics' separate fields, in the order of the captions, so the loop can
    // store each value label where it belongs. Swapping entries in just one of the two lists would
    // put numbers under the wrong caption.
    engine::Ref<engine::Text>* fields[5] = {&stats->TotalPassed, &stats->TotalFailed, &stats->PassedLevels,
                                            &stats->TotalCollisions, &stats->TotalScores};
    for (int i = 0; i < 5; ++i) {
        // Five columns 140 apart, at x = 70, 210, 350, 490 and 630 from the card's left edge, with
        // the caption above the value. The experience block is anchored to the right edge instead.
        const float x = 70.0f + 140.0f * static_cast<float>(i);
        w.Label(std::string("Caption") + captions[i], card, {0, 0.5f}, {x, 20}, {130, 30}, 18,
                TextAnchor::MiddleCenter, captions[i], menu::kDimTextColor);
        *fields[i] =
            w.Label(captions[i], card, {0, 0.5f}, {x, -16}, {130, 40}, 28, TextAnchor::MiddleCenter, "");
    }
    w.Label("CaptionXP", card, {1, 0.5f}, {-120, 20}, {200, 30}, 18, TextAnchor::MiddleCenter, "EXPERIENCE",
            menu::kDimTextColor);
    engine::Slider* xp = w.Slider("LevelXP", card, {1, 0.5f}, {-175, -16}, {150, 16});
    // The bar is full at 500. It is made non-interactable because it is a display, not something
    // the player may drag.
    xp->SetMaxValue(500);
    xp->interactable = false;
    stats->levelXP = xp;
    stats->levelXpTXT =
        w.Label("XP", card, {1, 0.5f}, {-55, -16}, {70, 40}, 22, TextAnchor::MiddleCenter, "");
}

}  // namespace

void BuildLevelMenuScene(engine::Scene& scene) {
    menu::BuildMenuBackdrop(scene);
    MenuWidgets w{scene};
    GameObject* canvas = w.Canvas("LevelMenuCanvas");
    w.Shade(w.Stretched("Shade", canvas), {0.02f, 0.03f, 0.06f, 0.35f});

    GameObject* manager = scene.CreateGameObject("Manager");
    manager->tag = "Manager";
    manager->AddComponent<MainUtility>();
    auto* mainMenu = manager->AddComponent<MainMenu>();
    auto* choice = manager->AddComponent<LevelChoice>();
    auto* shop = manager->AddComponent<UpgradeShop>();
    auto* carousel = manager->AddComponent<aracsec>();
    auto* controls = manager->AddComponent<ControlChoice>();
    auto* stats = manager->AddComponent<Statistics>();
    auto* wallet = manager->AddComponent<T_Money>();
    auto* nav = manager->AddComponent<menu::MenuNavigator>();
    // The shop pays from the same T_Money that drives the balance in the top bar. The link is made
    // here because the wallet is added after the shop.
    shop->wallet = wallet;

    GameObject* top = w.Placed("TopBar", canvas, {0.5f, 1}, {0, -60}, {menu::kContentWidth, 70});
    w.Label("Title", top, {0.5f, 0.5f}, {0, 0}, {500, 70}, 44, TextAnchor::MiddleCenter, "DRIVING LEVELS",
            menu::kAccentColor);
    // The back button goes through MainMenu to the main menu scene, and the navigator below gets
    // the same button as its way back.
    Ref<MainMenu> menuRef = mainMenu;
    engine::Button* back = w.Button("BackButton", top, {0, 0.5f}, {70, 0}, {140, 60}, "BACK", 26);
    back->onClick.AddListener([menuRef] {
        if (MainMenu* m = menuRef.get()) m->LoadLevel(menu::kMainMenuScene);
    });
    GameObject* balance = w.Placed("BalancePlate", top, {1, 0.5f}, {-130, 0}, {260, 56});
    w.Plate(balance);
    wallet->totalMoneyText =
        w.Label("Money", balance, {0.5f, 0.5f}, {0, 0}, {240, 50}, 28, TextAnchor::MiddleRight, "");

    engine::Button* first = BuildLevelGrid(w, canvas, choice);
    BuildUpgrades(w, canvas, shop);
    BuildVehicleAndControls(w, canvas, carousel, controls);
    BuildCareer(w, canvas, stats);

    // One loading panel serves both ways out of the scene, so it is shared by the main menu
    // component and by LevelChoice, which shows it before loading a level.
    GameObject* loading = w.LoadingPanel(canvas);
    mainMenu->Loading = loading;
    choice->Loading = loading;
    // Level 1 is a sound first selection because LevelChoice::IsOpen() keeps it open even with no
    // progress stored.
    nav->firstSelected = first;
    nav->backButton = back;
}

namespace {
// The constant exists for the side effect of its initialiser, which registers the builder during
// start-up; its value is not read. If this goes into a static library, the linker has to keep the
// object file, or the scene name stays unknown.
const bool registered = [] {
    engine::SceneFile::RegisterScene(kLevelMenuScene, BuildLevelMenuScene);
    return true;
}();
}  // namespace

}  // namespace levels
