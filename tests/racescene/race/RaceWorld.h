// A race scene built by code for the race tests: a square route, a grid of spawn points, the
// managers a race scene holds, the player's racer on its grid place and opponent templates made of
// plain objects with the racer components (statistics, progress tracker, AI rider).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "camera/CameraManager.h"
#include "control/InputManager.h"
#include "control/OpponentControl.h"
#include "control/PlayerControl.h"
#include "platform/assets/TextAsset.h"
#include "platform/audio/AudioListener.h"
#include "platform/render/Camera.h"
#include "platform/store/Preferences.h"
#include "progress/ProgressTracker.h"
#include "progress/RankManager.h"
#include "progress/Statistics.h"
#include "progress/WaypointCircuit.h"
#include "race/DataLoader.h"
#include "race/PlayerData.h"
#include "race/RaceManager.h"
#include "replay/ReplayManager.h"
#include "support/HeadlessWorld.h"
#include "ui/RaceUI.h"
#include "ui/SoundManager.h"

namespace racetest {

struct RaceSetup {
    RaceManager::RaceType type = RaceManager::RaceType::Circuit;
    int spawnPoints = 4;
    int totalRacers = 4;
    int playerStartRank = 4;
    RaceManager::PlayerSpawnPosition playerSpawn = RaceManager::PlayerSpawnPosition::Selected;
    int opponentTemplates = 3;
    RaceManager::AISpawnType aiSpawn = RaceManager::AISpawnType::Randomized;
    // Opponents carry an AI rider. Without bikes it cannot drive, and asks for a respawn once it
    // has stood for a while, which moves racers: tests that rank standing racers leave it out.
    bool opponentAi = true;
    bool playerCar = true;
    bool rankManager = true;
    bool hud = true;
    bool cameras = true;
    bool soundManager = false;
    bool replay = false;
    bool dataLoader = false;
    bool loadRacePreferences = false;
    // Last changes to the race manager's settings before the scene's creation hooks run.
    std::function<void(RaceManager&)> configure;
};

// Clears what lives beyond one engine: the preference store, the kit currency, the time scale and
// the listener volume, and any text resource a test added.
inline void ResetProcessState() {
    engine::Preferences::DeleteAll();
    PlayerData::currency = 0;
    PlayerData::startingCurrency = 100000;
    engine::Time::SetTimeScale(1);
    engine::AudioListener::SetVolume(1);
    engine::AssetDatabase::ClearCache();
}

class RaceWorld : public testing_support::HeadlessWorld {
  public:
    RaceWorld() { ResetProcessState(); }
    ~RaceWorld() { ResetProcessState(); }

    RaceManager* race = nullptr;
    engine::GameObject* player = nullptr;
    std::vector<engine::GameObject*> templates;
    engine::GameObject* spawnContainer = nullptr;
    engine::GameObject* racePanel = nullptr;
    engine::GameObject* pausePanel = nullptr;
    engine::Camera* gridCamera = nullptr;
    engine::Camera* playerCamera = nullptr;
    engine::Camera* cinematicCamera = nullptr;

    // An opponent template in the template store (never awoken; copied when spawning).
    engine::GameObject* MakeOpponentTemplate(const std::string& name, bool ai = true) {
        engine::GameObject* t = engine().templates().CreateGameObject(name);
        engine().templates().CreateGameObject("Body", t->transform());
        t->AddComponent<Vorn::Statistics>()->racerDetails.vehicleName = name;
        t->AddComponent<ProgressTracker>();
        if (ai) t->AddComponent<OpponentControl>();
        return t;
    }

    void Build(const RaceSetup& setup) {
        engine::Scene& s = scene();
        s.BeginLoad();

        engine::GameObject* path = s.CreateGameObject("Path");
        const engine::Vector3 corners[] = {{0, 0, 0}, {0, 0, 100}, {100, 0, 100}, {100, 0, 0}};
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* node = s.CreateGameObject("Node" + std::to_string(i), path->transform());
            node->transform()->SetPosition(corners[i]);
        }
        path->AddComponent<WaypointCircuit>()->AddWaypointsFromChildren();

        spawnContainer = s.CreateGameObject("Spawnpoints");
        for (int i = 0; i < setup.spawnPoints; ++i) {
            engine::GameObject* sp =
                s.CreateGameObject("Spawn" + std::to_string(i), spawnContainer->transform());
            // Along the first straight, pole position furthest ahead, so standing racers rank in
            // grid order.
            float z = 10.0f + 8.0f * static_cast<float>(setup.spawnPoints - 1 - i);
            sp->transform()->SetPosition(engine::Vector3(i % 2 == 0 ? -2.0f : 2.0f, 0, z));
        }

        for (int i = 0; i < setup.opponentTemplates; ++i)
            templates.push_back(MakeOpponentTemplate("Opponent" + std::to_string(i), setup.opponentAi));

        // The scene's own player vehicle, on its grid place.
        player = s.CreateGameObject("PlayerBike");
        player->tag = "Player";
        s.CreateGameObject("Body", player->transform());
        int gridIndex = setup.playerStartRank - 1;
        if (gridIndex >= 0 && gridIndex < setup.spawnPoints)
            player->transform()->SetPosition(spawnContainer->transform()->GetChild(gridIndex)->position());
        player->AddComponent<Vorn::Statistics>()->racerDetails.vehicleName = "PlayerBike";
        player->AddComponent<ProgressTracker>();
        player->AddComponent<PlayerControl>();

        engine::GameObject* managers = s.CreateGameObject("RaceManager");
        managers->tag = "Manager";
        if (setup.dataLoader) managers->AddComponent<DataLoader>();
        race = managers->AddComponent<RaceManager>();
        race->_raceType = setup.type;
        race->totalRacers = setup.totalRacers;
        race->playerStartRank = setup.playerStartRank;
        race->_playerSpawnPosition = setup.playerSpawn;
        race->_aiSpawnType = setup.aiSpawn;
        race->loadRacePreferences = setup.loadRacePreferences;
        race->pathContainer = path->transform();
        race->spawnpointContainer = spawnContainer->transform();
        if (setup.playerCar) race->playerCar = player;
        for (engine::GameObject* t : templates) race->opponentCars.emplace_back(t);
        if (setup.replay) managers->AddComponent<ReplayManager>();
        s.CreateGameObject("InputManager")->AddComponent<InputManager>();
        if (setup.rankManager) s.CreateGameObject("RankManager")->AddComponent<RankManager>();
        if (setup.soundManager) {
            engine::GameObject* sound = s.CreateGameObject("SoundManager");
            sound->AddComponent<engine::AudioSource>()->playOnAwake = false;
            sound->AddComponent<SoundManager>();
        }
        if (setup.hud) {
            engine::GameObject* canvas = s.CreateGameObject("Hud");
            racePanel = s.CreateGameObject("RacePanel", canvas->transform());
            pausePanel = s.CreateGameObject("PausePanel", canvas->transform());
            auto* ui = canvas->AddComponent<RaceUI>();
            ui->racePanel = racePanel;
            ui->pausePanel = pausePanel;
            ui->fadeOnStart = false;
        }
        if (setup.cameras) {
            auto camera = [&](const char* name) {
                engine::GameObject* go = s.CreateGameObject(name);
                return go->AddComponent<engine::Camera>();
            };
            gridCamera = camera("GridCamera");
            playerCamera = camera("PlayerCamera");
            cinematicCamera = camera("CinematicCamera");
            auto* director = s.CreateGameObject("CameraManager")->AddComponent<Vorn::CameraManager>();
            director->startingGridCamera = gridCamera;
            director->playerCamera = playerCamera;
            director->cinematicCamera = cinematicCamera;
        }
        if (setup.configure) setup.configure(*race);
        s.EndLoad();
    }

    std::vector<Vorn::Statistics*> Racers() { return scene().FindObjectsOfType<Vorn::Statistics>(); }
    std::vector<Vorn::Statistics*> Opponents() {
        std::vector<Vorn::Statistics*> out;
        for (auto* r : Racers())
            if (!r->CompareTag("Player")) out.push_back(r);
        return out;
    }
    RaceUI* hud() { return RaceUI::instance.get(); }
    std::string countdownText() { return hud() ? hud()->racingUI.countdown.text : std::string(); }
};

// How many entries of that level carry exactly that text.
inline int CountAt(const engine::LogCapture& log, engine::LogLevel level, const std::string& text) {
    int n = 0;
    for (const auto& e : log.entries())
        if (e.level == level && e.text == text) ++n;
    return n;
}

// Whether any entry's text contains `part` (the capture's own Contains matches whole texts).
inline bool Mentions(const engine::LogCapture& log, const std::string& part) {
    for (const auto& e : log.entries())
        if (e.text.find(part) != std::string::npos) return true;
    return false;
}

// A name list given to the race by code, found under the resource name "RacerNames".
inline void ProvideRacerNames(const std::string& text) {
    engine::AssetDatabase::Add<engine::TextAsset>("RacerNames", std::make_shared<engine::TextAsset>(text));
}

}  // namespace racetest
