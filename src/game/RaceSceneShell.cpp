/*
 * Ties a built race scene to the rest of the game. AddRaceShell runs once while the scene is
 * built: it gives the race manager its rewards, tells the HUD which scene is the menu, attaches
 * the button component and creates the ambient sound with its settings loader. The extra results
 * buttons come later, when NextTrackButton starts and copies ones the HUD already has. Objects are
 * looked up by path, so the managers, HUD and cameras must exist before AddRaceShell is called;
 * one that is not found is passed over without an error.
 */
#include "game/RaceSceneShell.h"

#include <algorithm>
#include <vector>

#include "game/MainMenuAdverts.h"
#include "menu/MenuScenes.h"
#include "menu/SettingsLoader.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/render/Bloom.h"
#include "platform/render/Camera.h"
#include "platform/render/SunShafts.h"
#include "platform/widgets/Widgets.h"
#include "race/RaceManager.h"
#include "track/TrackCatalog.h"
#include "ui/RaceUI.h"

ENGINE_REGISTER_COMPONENT(game::NextTrackButton)

namespace game {

using engine::GameObject;

// Row 0 is the win, so the table runs from 5000 there to 250 for sixth, and only the win can carry
// an unlock. On the second of three tracks that is the third one's key, if its price is above
// zero. On the last track, or with a name the catalogue does not list, the table holds money
// alone.
std::vector<RaceRewards> RaceRewardTable(const std::string& trackScene) {
    static const int money[] = {5000, 3000, 2000, 1000, 500, 250};
    std::vector<RaceRewards> table;
    for (int amount : money) table.push_back(RaceRewards{amount, "", ""});
    std::vector<TrackEntry> tracks = TrackCatalog::List();
    auto at = std::find_if(tracks.begin(), tracks.end(),
                           [&](const TrackEntry& t) { return t.scene == trackScene; });
    if (at != tracks.end() && at + 1 != tracks.end() && (at + 1)->price > 0)
        table[0].trackUnlock = TrackCatalog::UnlockKey(*(at + 1));
    return table;
}

namespace {

void AddStoredSettings(engine::Scene& scene) {
    GameObject* ambientGo = scene.CreateGameObject("AmbientSound");
    auto* ambient = ambientGo->AddComponent<engine::AudioSource>();
    ambient->clip = engine::SoundSynth::AmbientLoop();
    ambient->loop = true;
    // Does not start by itself; the settings loader gets the source below. A spatial blend of 0
    // keeps it equally loud wherever the camera is.
    ambient->playOnAwake = false;
    ambient->spatialBlend = 0;
    ambient->SetVolume(0.35f);

    auto* loader = scene.CreateGameObject("SettingsLoader")->AddComponent<SettingsLoader>();
    loader->AmbiantSound = ambient;
    if (GameObject* cam = scene.FindPath("Cameras/PlayerCamera")) {
        // Both effects start switched off, and the loader gets the camera they sit on.
        cam->AddComponent<engine::SunShafts>()->SetEnabled(false);
        cam->AddComponent<engine::Bloom>()->SetEnabled(false);
        loader->mainCamera = cam->GetComponent<engine::Camera>();
    }
}

}  // namespace

// The results panel's buttons: Restart, Watch Replay and Menu from the HUD, and Next after Restart,
// all in one row. The HUD draws each caption as a sibling named after its button, so the captions
// move with them.
void NextTrackButton::Start() {
    GameObject* complete = scene()->FindPath("RaceHud/Canvas/RaceCompletePanel");
    if (!complete) return;
    auto rect = [&](const std::string& name) -> engine::RectTransform* {
        engine::Transform* t = complete->transform()->Find(name);
        return t ? t->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    };
    engine::RectTransform* restart = rect("RestartButton");
    engine::RectTransform* restartCaption = rect("RestartButtonCaption");
    engine::RectTransform* exit = rect("ExitButton");
    engine::RectTransform* exitCaption = rect("ExitButtonCaption");
    // Checked before anything is copied or renamed, so an incomplete panel keeps the HUD's own
    // layout.
    if (!restart || !restartCaption || !exit || !exitCaption) return;
    if (auto* t = exitCaption->GetComponent<engine::Text>()) t->text = "Menu";

    GameObject* next = engine::Instantiate(*restart->gameObject(), complete->transform());
    GameObject* caption = engine::Instantiate(*restartCaption->gameObject(), complete->transform());
    next->name = "NextButton";
    caption->name = "NextButtonCaption";
    if (auto* t = caption->GetComponent<engine::Text>()) t->text = "Next";
    // The track name is captured by value, so the listener does not depend on this component. An
    // empty answer from the catalogue loads the same track again.
    next->GetComponent<engine::Button>()->onClick.AddListener([trackScene = trackScene] {
        std::string scene = TrackCatalog::NextUnlocked(trackScene);
        engine::SceneManager::LoadScene(scene.empty() ? trackScene : scene);
    });

    // The row, left to right, in the place the HUD's buttons stood.
    std::vector<std::pair<engine::RectTransform*, engine::RectTransform*>> row = {
        {restart, restartCaption},
        {next->GetComponent<engine::RectTransform>(), caption->GetComponent<engine::RectTransform>()}};
    if (engine::RectTransform* replay = rect("ReplayButton"))
        if (engine::RectTransform* replayCaption = rect("ReplayButtonCaption"))
            row.emplace_back(replay, replayCaption);
    row.emplace_back(exit, exitCaption);
    const float y = restart->anchoredPosition.y;
    const engine::Vector2 size{250, restart->sizeDelta.y};
    const float step = 270;
    for (size_t i = 0; i < row.size(); ++i) {
        // Centres the row on x = 0: three buttons stand at -270, 0 and 270, four at -405, -135,
        // 135 and 405. At 250 wide and 270 apart they leave a gap of 20.
        float x = (static_cast<float>(i) - (static_cast<float>(row.size()) - 1) / 2) * step;
        for (engine::RectTransform* r : {row[i].first, row[i].second}) {
            r->sizeDelta = size;
            r->anchoredPosition = {x, y};
        }
    }

    // And the garage, in the panel's top-left corner (the right one holds the analysis): spend what
    // the race paid.
    GameObject* garage = engine::Instantiate(*exit->gameObject(), complete->transform());
    // Copied before the exit button gets its interstitial listener below, so the garage button
    // does not carry that one.
    GameObject* garageCaption = engine::Instantiate(*exitCaption->gameObject(), complete->transform());
    garage->name = "GarageButton";
    garageCaption->name = "GarageButtonCaption";
    for (GameObject* g : {garage, garageCaption})
        g->GetComponent<engine::RectTransform>()->Place({0, 1}, {24, -24}, {180, 64});
    // The copied caption already reads "Menu", because the exit caption was renamed at the top.
    if (auto* t = garageCaption->GetComponent<engine::Text>()) t->text = "Garage";
    garage->GetComponent<engine::Button>()->onClick.AddListener(
        [] { engine::SceneManager::LoadScene(menu::kGarageScene); });
    // Back to the menu from the results: the menu greets the player with an interstitial.
    if (auto* menuButton = exit->GetComponent<engine::Button>())
        menuButton->onClick.AddListener([] { ShowInterstitialOnNextMenu(); });
}

void AddRaceShell(engine::Scene& scene, const std::string& trackScene) {
    if (GameObject* managers = scene.FindPath("RaceManager"))
        if (auto* race = managers->GetComponent<RaceManager>())
            race->raceRewards = RaceRewardTable(trackScene);
    if (GameObject* hud = scene.FindPath("RaceHud")) {
        if (auto* ui = hud->GetComponent<RaceUI>()) ui->menuScene = menu::kMainMenuScene;
        hud->AddComponent<NextTrackButton>()->trackScene = trackScene;
    }
    AddStoredSettings(scene);
}

}  // namespace game
