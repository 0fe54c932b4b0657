/*
 * Builds the main menu scene in code: backdrop, canvas, a Manager object with the menu's
 * components, the buttons, and a settings panel that starts hidden. Button callbacks hold Refs and
 * call into MainMenu for scene changes or into kontrol for sound, sky, adverts and quitting. The
 * settings panel carries its own Settings and ayar components, wired to its widgets and to the
 * backdrop's music. Opening or closing it also moves MenuNavigator's back button, scope and focus,
 * so panel and navigator have to change together.
 */
#include "menu/MainMenu.h"
#include "menu/MainUtility.h"
#include "menu/MenuBackdrop.h"
#include "menu/MenuManager.h"
#include "menu/MenuNavigator.h"
#include "menu/MenuScenes.h"
#include "menu/MenuScreens.h"
#include "menu/MenuWidgets.h"
#include "menu/Settings.h"
#include "menu/ayar.h"
#include "menu/kontrol.h"
#include "menu/kontrols.h"
#include "platform/render/QualitySettings.h"
#include "race/PlayerData.h"

namespace menu {

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;

namespace {

// The settings screen over the menu: the graphics settings, the music volume and the reset.
GameObject* BuildSettingsPanel(MenuWidgets& w, GameObject* canvas, const MenuBackdrop& backdrop,
                               engine::Button*& closeButton) {
    // closeButton is an out parameter: the caller makes it the navigator's back button while the
    // panel is open and adds a second listener to it.
    GameObject* panel = w.Stretched("SettingsPanel", canvas);
    // The shade covers the whole canvas and takes pointer hits, so a press beside the box does not
    // reach the menu buttons behind it.
    w.Shade(panel, {0.02f, 0.03f, 0.06f, 0.6f})->raycastTarget = true;
    GameObject* box = w.Placed("Box", panel, {0.5f, 0.5f}, {0, 0}, {900, 620});
    w.Plate(box, {0.05f, 0.07f, 0.10f, 0.97f});
    w.Label("Title", box, {0.5f, 1}, {0, -45}, {600, 60}, 44, TextAnchor::MiddleCenter, "SETTINGS",
            kAccentColor);

    auto* settings = panel->AddComponent<Settings>();
    auto* panelAyar = panel->AddComponent<ayar>();
    Ref<Settings> settingsRef = settings;
    Ref<ayar> ayarRef = panelAyar;

    // Left: the switches. Right: quality, resolution, music.
    engine::Toggle* ambient = w.Toggle("AmbientSound", box, {0, 1}, {30 + 200, -130}, 400, "Ambient sound");
    // 30 + 200 is a margin of 30 plus half the 400 width; the right column mirrors it with a
    // negative x from the right edge. Rows in this column are 70 apart.
    engine::Toggle* shafts = w.Toggle("SunShafts", box, {0, 1}, {30 + 200, -200}, 400, "Sun shafts");
    engine::Toggle* bloom = w.Toggle("Bloom", box, {0, 1}, {30 + 200, -270}, 400, "Bloom");
    // The new value is dropped because the Settings methods take no argument; the widgets
    // themselves are handed to Settings through its fields further down.
    ambient->onValueChanged.AddListener([settingsRef](bool) {
        if (Settings* s = settingsRef.get()) s->Set_AmbientSound();
    });
    shafts->onValueChanged.AddListener([settingsRef](bool) {
        if (Settings* s = settingsRef.get()) s->Set_Shaft();
    });
    bloom->onValueChanged.AddListener([settingsRef](bool) {
        if (Settings* s = settingsRef.get()) s->Set_AmplifyColor();
    });

    w.Label("QualityCaption", box, {1, 1}, {-30 - 200, -100}, {400, 30}, 22, TextAnchor::MiddleLeft,
            "Quality", kDimTextColor);
    engine::Dropdown* quality = w.Dropdown("Quality", box, {1, 1}, {-30 - 200, -140}, {400, 48});
    // The list comes straight from QualitySettings, so the entries follow its names and their
    // order without a copy to maintain here.
    quality->AddOptions(engine::QualitySettings::names());
    quality->onValueChanged.AddListener([settingsRef](int) {
        if (Settings* s = settingsRef.get()) s->SetQualityLevel();
    });
    w.Label("ResolutionCaption", box, {1, 1}, {-30 - 200, -190}, {400, 30}, 22, TextAnchor::MiddleLeft,
            "Resolution", kDimTextColor);
    engine::Dropdown* resolution = w.Dropdown("Resolution", box, {1, 1}, {-30 - 200, -230}, {400, 48});
    resolution->AddOptions(Settings::ResolutionNames());
    resolution->onValueChanged.AddListener([settingsRef](int) {
        if (Settings* s = settingsRef.get()) s->SetResolution();
    });
    w.Label("MusicCaption", box, {1, 1}, {-30 - 200, -285}, {400, 30}, 22, TextAnchor::MiddleLeft,
            "Music volume", kDimTextColor);
    engine::Slider* music = w.Slider("MusicVolume", box, {1, 1}, {-30 - 200, -325}, {380, 20});
    // Set before the listener is attached and without notifying, so building the slider at full
    // volume does not call setvolume.
    music->SetValueWithoutNotify(1);
    music->onValueChanged.AddListener([ayarRef](float v) {
        if (ayar* a = ayarRef.get()) a->setvolume(v);
    });

    // Without these assignments the callbacks above would reach a Settings or ayar that has no
    // widget or audio source to work with.
    settings->AmbientSound = ambient;
    settings->Shaft = shafts;
    settings->amplifyColor = bloom;
    settings->qualityDrop = quality;
    settings->resolutionDrop = resolution;
    panelAyar->sesdeger = music;
    panelAyar->muzik = backdrop.music;
    panelAyar->muzik2 = backdrop.music2;

    // Erasing everything asks twice.
    engine::Button* reset =
        w.Button("ResetButton", box, {0.5f, 0}, {-200, 55}, {360, 70}, "RESET ALL DATA", 26);
    // The button's own caption is the state of the confirmation, so the callback needs a Ref to
    // the button it belongs to.
    Ref<engine::Button> resetRef = reset;
    reset->onClick.AddListener([ayarRef, resetRef] {
        engine::Text* caption = MenuWidgets::Caption(resetRef.get());
        if (!caption) return;
        // The first press only changes the caption and returns; the second finds that text and
        // erases. After "DATA ERASED" the texts differ again, so another erase also takes two
        // presses. The literal must match the one assigned below it.
        if (caption->text != "TAP AGAIN TO ERASE") {
            caption->text = "TAP AGAIN TO ERASE";
            return;
        }
        if (ayar* a = ayarRef.get()) a->delete_();
        // Reads the balance again after the erase, so PlayerData does not go on holding the amount
        // from before it.
        PlayerData::LoadCurrency();
        // Has to follow delete_: while "FirstRun" still holds 3 this call returns without writing.
        // The 0 is the new value of "Coins".
        MainUtility::WriteFirstRunDefaults(0);
        caption->text = "DATA ERASED";
    });
    closeButton = w.Button("CloseButton", box, {0.5f, 0}, {200, 55}, {300, 70}, "CLOSE", 28);
    Ref<GameObject> panelRef = panel;
    closeButton->onClick.AddListener([panelRef, resetRef] {
        // Closing disarms a half-confirmed reset, so a single press after reopening cannot erase
        // anything.
        if (engine::Text* c = MenuWidgets::Caption(resetRef.get())) c->text = "RESET ALL DATA";
        if (GameObject* p = panelRef.get()) p->SetActive(false);
    });
    panel->SetActive(false);
    return panel;
}

}  // namespace

void BuildMainMenuScreen(engine::Scene& scene) {
    // The result is kept because the settings panel needs the backdrop's two music sources.
    MenuBackdrop backdrop = BuildMenuBackdrop(scene);
    MenuWidgets w{scene};
    GameObject* canvas = w.Canvas("MainMenuCanvas");

    GameObject* manager = scene.CreateGameObject("Manager");
    manager->tag = "Manager";
    manager->AddComponent<MainUtility>();
    auto* menu = manager->AddComponent<MainMenu>();
    auto* control = manager->AddComponent<kontrol>();
    manager->AddComponent<kontrols>();
    auto* nav = manager->AddComponent<MenuNavigator>();
    Ref<MainMenu> menuRef = menu;
    Ref<kontrol> controlRef = control;
    // Indices 0, 1 and 2 are day, dusk and night, the same order as the sky buttons in the bottom
    // row. MenuSky hands out cached materials, so the first one is the very object the backdrop
    // already set as skybox.
    control->bir = MenuSky(0);
    control->iki = MenuSky(1);
    control->uc = MenuSky(2);

    // The advert container (the banner, interstitial and rewarded offers sit in here).
    control->reklamlar = w.Placed("Adverts", canvas, {0.5f, 1}, {0, 0}, {728, 90});

    GameObject* top = w.Placed("TopBar", canvas, {0.5f, 1}, {0, -100}, {kContentWidth, 70});
    w.Label("Title", top, {0, 0.5f}, {160 + 180, 0}, {360, 70}, 52, TextAnchor::MiddleLeft, "LEANLINE",
            kAccentColor);
    // Must come before the balance label: its text is formatted once, right here, from
    // PlayerData::currency.
    PlayerData::LoadCurrency();
    // On its own plate: readable over every sky, with or without bloom.
    GameObject* balance = w.Placed("BalancePlate", top, {1, 0.5f}, {-150, 0}, {300, 56});
    w.Plate(balance);
    w.Label("Balance", balance, {0.5f, 0.5f}, {0, 0}, {270, 50}, 30, TextAnchor::MiddleRight,
            Vorn::MenuManager::FormatCurrency(PlayerData::currency));
    engine::Button* back = w.Button("BackButton", top, {0, 0.5f}, {70, 0}, {140, 60}, "BACK", 26);
    back->onClick.AddListener([menuRef] {
        if (MainMenu* m = menuRef.get()) m->LoadLevel(kEntryScene);
    });

    engine::Button* race = w.Button("RaceButton", canvas, {0.5f, 0.5f}, {0, 130}, {420, 84}, "RACE", 36);
    race->onClick.AddListener([menuRef] {
        if (MainMenu* m = menuRef.get()) m->LoadLevel(kRaceMenuScene);
    });
    engine::Button* garage = w.Button("GarageButton", canvas, {0.5f, 0.5f}, {0, 34}, {420, 76}, "GARAGE", 30);
    garage->onClick.AddListener([menuRef] {
        if (MainMenu* m = menuRef.get()) m->LoadLevel(kGarageScene);
    });
    engine::Button* freeRide =
        w.Button("FreeRideButton", canvas, {0.5f, 0.5f}, {400, 34}, {300, 76}, "FREE RIDE", 30);
    freeRide->onClick.AddListener([menuRef] {
        if (MainMenu* m = menuRef.get()) m->LoadLevel(kFreeRideScene);
    });
    engine::Button* levels =
        w.Button("LevelsButton", canvas, {0.5f, 0.5f}, {-400, 34}, {300, 76}, "LEVELS", 30);
    levels->onClick.AddListener([menuRef] {
        if (MainMenu* m = menuRef.get()) m->LoadLevel(kLevelMenuScene);
    });
    engine::Button* settingsButton =
        w.Button("SettingsButton", canvas, {0.5f, 0.5f}, {0, -58}, {420, 76}, "SETTINGS", 30);
    engine::Button* quit = w.Button("QuitButton", canvas, {0.5f, 0.5f}, {0, -150}, {420, 76}, "QUIT", 30);
    quit->onClick.AddListener([controlRef] {
        if (kontrol* k = controlRef.get()) k->cikis();
    });

    // Bottom row: sound, the three skies, no adverts.
    GameObject* bottom = w.Placed("BottomBar", canvas, {0.5f, 0}, {0, 60}, {kContentWidth, 70});
    // Both sound buttons have the same position and size, so only one of them should be active at
    // a time. Each press hides the pressed button and shows the other.
    engine::Button* soundOff =
        w.Button("SoundOffButton", bottom, {0, 0.5f}, {110, 0}, {220, 64}, "SOUND OFF", 24);
    engine::Button* soundOn =
        w.Button("SoundOnButton", bottom, {0, 0.5f}, {110, 0}, {220, 64}, "SOUND ON", 24);
    Ref<GameObject> onRef = soundOn->gameObject(), offRef = soundOff->gameObject();
    // The buttons trade places as they are pressed, so the one shown always says what it will do.
    soundOff->onClick.AddListener([controlRef, onRef, offRef] {
        if (kontrol* k = controlRef.get()) k->seskapat();
        if (GameObject* g = offRef.get()) g->SetActive(false);
        if (GameObject* g = onRef.get()) g->SetActive(true);
    });
    soundOn->onClick.AddListener([controlRef, onRef, offRef] {
        if (kontrol* k = controlRef.get()) k->sesac();
        if (GameObject* g = onRef.get()) g->SetActive(false);
        if (GameObject* g = offRef.get()) g->SetActive(true);
    });
    // kontrol gets both objects as well; neither of them is hidden while the screen is built.
    control->sesacbuton = soundOn->gameObject();
    control->seskapatbuton = soundOff->gameObject();
    const char* skyNames[] = {"DAY", "DUSK", "NIGHT"};
    for (int i = 0; i < 3; ++i) {
        // The x offsets come out as -130, 0 and 130; with a width of 120 that leaves gaps of 10
        // between the buttons.
        engine::Button* sky =
            w.Button(std::string("Sky") + skyNames[i], bottom, {0.5f, 0.5f},
                     {-130.0f + 130.0f * static_cast<float>(i), 0}, {120, 64}, skyNames[i], 22);
        // i is captured by value, so each button keeps its own index after the loop has moved on.
        // The three methods take no argument, hence the choice by index inside the callback.
        sky->onClick.AddListener([controlRef, i] {
            kontrol* k = controlRef.get();
            if (!k) return;
            if (i == 0) k->skydegis();
            if (i == 1) k->skydegis2();
            if (i == 2) k->skydegis3();
        });
    }
    engine::Button* noAds = w.Button("NoAdsButton", bottom, {1, 0.5f}, {-110, 0}, {220, 64}, "NO ADS", 24);
    noAds->onClick.AddListener([controlRef] {
        if (kontrol* k = controlRef.get()) k->noads();
    });

    // Filled in by BuildSettingsPanel; it is null until that call returns and is used directly
    // afterwards.
    engine::Button* close = nullptr;
    GameObject* settingsPanel = BuildSettingsPanel(w, canvas, backdrop, close);
    Ref<GameObject> panelRef = settingsPanel;
    Ref<MenuNavigator> navRef = nav;
    Ref<engine::Button> closeRef = close, backRef = back, settingsRef = settingsButton;
    // The panel is shown first, then the navigator is narrowed to it: scope is set to the panel
    // and focus goes to its close button. Leaving out scope or backButton would keep the navigator
    // pointed at the menu underneath.
    settingsButton->onClick.AddListener([panelRef, navRef, closeRef] {
        if (GameObject* p = panelRef.get()) p->SetActive(true);
        // Back (Escape, the pad's B) closes the panel while it is open.
        if (MenuNavigator* n = navRef.get()) {
            n->backButton = closeRef;
            n->scope = panelRef;
            n->Focus(closeRef.get());
        }
    });
    // Undoes what opening did: Back means the BACK button again, the scope is lifted, and focus
    // returns to the button that opened the panel. Hiding the panel itself is done by the listener
    // added in BuildSettingsPanel.
    close->onClick.AddListener([navRef, backRef, settingsRef] {
        if (MenuNavigator* n = navRef.get()) {
            n->backButton = backRef;
            n->scope = nullptr;
            n->Focus(settingsRef.get());
        }
    });

    // Runs after control->reklamlar has been set above, because the advert container is passed on
    // from there.
    AddMainMenuExtras(scene, {canvas, manager, control->reklamlar.get()});
    menu->Loading = w.LoadingPanel(canvas);
    // Focus starts on RACE, while Back leaves for the entry scene until the settings panel takes
    // it over.
    nav->firstSelected = race;
    nav->backButton = back;
}

}  // namespace menu
