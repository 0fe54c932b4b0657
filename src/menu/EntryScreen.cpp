/*
 * Builds the entry scene in code: backdrop, title, three buttons, and a Manager object whose
 * components do the work. PLAY goes through MainMenu, RATE and QUIT through giris, and
 * MenuNavigator is told which button starts focused and which one Back presses.
 */
#include "menu/MainMenu.h"
#include "menu/MainUtility.h"
#include "menu/MenuBackdrop.h"
#include "menu/MenuNavigator.h"
#include "menu/MenuScenes.h"
#include "menu/MenuScreens.h"
#include "menu/MenuWidgets.h"
#include "menu/giris.h"

namespace menu {

using engine::GameObject;
using engine::TextAnchor;

void BuildEntryScreen(engine::Scene& scene) {
    BuildMenuBackdrop(scene);
    MenuWidgets w{scene};
    GameObject* canvas = w.Canvas("EntryCanvas");
    w.Shade(w.Stretched("Shade", canvas), {0.02f, 0.03f, 0.06f, 0.35f});
    w.Label("Title", canvas, {0.5f, 1}, {0, -90}, {900, 130}, 104, TextAnchor::MiddleCenter, "LEANLINE",
            kAccentColor);
    w.Label("Subtitle", canvas, {0.5f, 1}, {0, -190}, {900, 50}, 30, TextAnchor::MiddleCenter,
            "Motorbike racing", kDimTextColor);

    GameObject* manager = scene.CreateGameObject("Manager");
    manager->tag = "Manager";
    auto* utility = manager->AddComponent<MainUtility>();
    auto* entry = manager->AddComponent<giris>();
    auto* menu = manager->AddComponent<MainMenu>();
    auto* nav = manager->AddComponent<MenuNavigator>();

    // The callbacks keep Refs, not the raw pointers, and test get() on each press, so an empty Ref
    // turns the press into a no-op.
    engine::Ref<giris> entryRef = entry;
    engine::Ref<MainMenu> menuRef = menu;
    engine::Button* play = w.Button("PlayButton", canvas, {0.5f, 0.5f}, {0, -10}, {380, 84}, "PLAY", 36);
    play->onClick.AddListener([menuRef] {
        if (MainMenu* m = menuRef.get()) m->LoadLevel(kMainMenuScene);
    });
    engine::Button* rate = w.Button("RateButton", canvas, {0.5f, 0.5f}, {0, -114}, {380, 76}, "RATE", 30);
    rate->onClick.AddListener([entryRef] {
        if (giris* g = entryRef.get()) g->rate();
    });
    engine::Button* quit = w.Button("QuitButton", canvas, {0.5f, 0.5f}, {0, -208}, {380, 76}, "QUIT", 30);
    quit->onClick.AddListener([entryRef] {
        if (giris* g = entryRef.get()) g->exitt();
    });

    // One panel serves both components; MainMenu::LoadLevel shows it before it loads a scene, so
    // it has to be set here for PLAY to display it.
    GameObject* loading = w.LoadingPanel(canvas);
    menu->Loading = loading;
    utility->Loading = loading;
    nav->firstSelected = play;
    nav->backButton = quit;
}

}  // namespace menu
