#include "game/RaceSceneShell.h"

#include <algorithm>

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
    ambient->playOnAwake = false;
    ambient->spatialBlend = 0;
    ambient->SetVolume(0.35f);

    auto* loader = scene.CreateGameObject("SettingsLoader")->AddComponent<SettingsLoader>();
    loader->AmbiantSound = ambient;
    if (GameObject* cam = scene.FindPath("Cameras/PlayerCamera")) {
        cam->AddComponent<engine::SunShafts>()->SetEnabled(false);
        cam->AddComponent<engine::Bloom>()->SetEnabled(false);
        loader->mainCamera = cam->GetComponent<engine::Camera>();
    }
}

}  // namespace

// The results panel's buttons: Restart and Menu from the HUD, and Next between them. The HUD draws
// each caption as a sibling named after its button, so the captions move with them.
void NextTrackButton::Start() {
    GameObject* complete = scene()->FindPath("RaceHud/Canvas/RaceCompletePanel");
    if (!complete) return;
    auto rect = [&](const std::string& name) -> engine::RectTransform* {
        engine::Transform* t = complete->transform()->Find(name);
        return t ? t->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    };
    engine::RectTransform* parts[] = {rect("RestartButton"), rect("RestartButtonCaption"), rect("ExitButton"),
                                      rect("ExitButtonCaption")};
    for (auto* p : parts)
        if (!p) return;
    // Three buttons in the row the two stood in.
    const float y = parts[0]->anchoredPosition.y;
    const engine::Vector2 size{260, parts[0]->sizeDelta.y};
    for (int i = 0; i < 4; ++i) {
        parts[i]->sizeDelta = size;
        parts[i]->anchoredPosition = {i < 2 ? -290.0f : 290.0f, y};
    }
    if (auto* t = parts[3]->GetComponent<engine::Text>()) t->text = "Menu";

    GameObject* next = engine::Instantiate(*parts[0]->gameObject(), complete->transform());
    GameObject* caption = engine::Instantiate(*parts[1]->gameObject(), complete->transform());
    next->name = "NextButton";
    caption->name = "NextButtonCaption";
    next->GetComponent<engine::RectTransform>()->anchoredPosition = {0, y};
    caption->GetComponent<engine::RectTransform>()->anchoredPosition = {0, y};
    if (auto* t = caption->GetComponent<engine::Text>()) t->text = "Next";
    next->GetComponent<engine::Button>()->onClick.AddListener([trackScene = trackScene] {
        std::string scene = TrackCatalog::NextUnlocked(trackScene);
        engine::SceneManager::LoadScene(scene.empty() ? trackScene : scene);
    });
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
