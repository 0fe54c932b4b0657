#include "game/RaceSceneManagers.h"

#include <algorithm>

#include "camera/CinematicCamera.h"
#include "camera/RacerMarkers.h"
#include "control/InputManager.h"
#include "control/OpponentControl.h"
#include "game/RacerTemplates.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFile.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "progress/Checkpoint.h"
#include "progress/RankManager.h"
#include "race/DataLoader.h"
#include "race/RaceManager.h"
#include "replay/ReplayManager.h"
#include "telemetry/RaceTelemetry.h"
#include "track/TrackTextures.h"
#include "vehicle/BikeBuilder.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/Skidmark.h"
#include "vehicle/SurfaceManager.h"

namespace game {

using engine::GameObject;
using engine::Scene;

namespace {

void AddSurfaces(Scene& scene) {
    GameObject* surfaces = scene.CreateGameObject("SurfaceManager");
    auto* manager = surfaces->AddComponent<SurfaceManager>();
    GameObject* smoke = engine::Resources::LoadTemplate(kTyreSmokeTemplate);
    GameObject* dust = engine::Resources::LoadTemplate(kOffRoadDustTemplate);
    auto terrainSurface = [&](const char* name, std::shared_ptr<engine::Texture2D> texture, bool offRoad) {
        SurfaceManager::TerrainSurface s;
        s.surfaceName = name;
        s.surfaceType = offRoad ? SurfaceManager::SurfaceType::OffRoad : SurfaceManager::SurfaceType::OnRoad;
        s.texture = std::move(texture);
        s.skidParticle = offRoad ? dust : smoke;
        s.skidSound = offRoad ? engine::SoundSynth::OffRoadRumble() : engine::SoundSynth::TyreSkid();
        s.allowSkidmark = !offRoad;
        return s;
    };
    manager->terrainSurfaceTypes = {terrainSurface("Grass", TrackTextures::Grass(), true),
                                    terrainSurface("Gravel", TrackTextures::Gravel(), true),
                                    terrainSurface("Dirt", TrackTextures::Dirt(), false)};
    SurfaceManager::PhysicMaterialSurface asphalt;
    asphalt.surfaceName = "Asphalt";
    asphalt.physicMaterial = engine::AssetDatabase::Load<engine::PhysicMaterial>("Asphalt");
    asphalt.skidParticle = smoke;
    asphalt.skidSound = engine::SoundSynth::TyreSkid();
    asphalt.allowSkidmark = true;
    manager->physicMaterialSurface = {asphalt};

    GameObject* marks = scene.CreateGameObject("Skidmarks");
    marks->AddComponent<Skidmark>()->skidmarksMaterial =
        std::make_shared<engine::Material>(engine::Shader::Find("Skidmarks"));
}

// Brake zone speeds were planned in m/s; the AI compares them with the bike's speed read-out.
void ConvertBrakeZoneSpeeds(engine::Transform* zones, const Motorbike_Controller* bike) {
    if (!zones || !bike) return;
    for (auto* z : zones->children())
        if (auto* b = z->gameObject()->GetComponent<Brakezone>()) b->targetSpeed *= bike->SpeedFactor();
}

}  // namespace

void AddRaceManagers(Scene& scene, const RaceSceneParts& parts, const RaceDefaults& defaults) {
    std::vector<std::string> bikes = RacerBikeNames();

    // Opponent templates live in the template store; the race manager copies them onto the grid.
    std::vector<GameObject*> opponents;
    for (const auto& b : bikes)
        if (GameObject* t = engine::Resources::LoadTemplate(kOpponentFolder + b)) opponents.push_back(t);

    // The player's racer, on its grid place: the bike chosen in the race menu, else the first one.
    const std::string playerBike = FindBikeVariant(defaults.playerBike) ? defaults.playerBike : bikes.front();
    GameObject* player = nullptr;
    if (GameObject* t = engine::Resources::LoadTemplate(kPlayerRacerFolder + playerBike)) {
        engine::Transform* slot = parts.spawnpoints->GetChild(defaults.playerGridPlace - 1);
        player = scene.Instantiate(*t, slot->position(), slot->rotation());
        player->name = playerBike;
        player->tag = "Player";
    } else {
        engine::Log::Error("Race scene: no racer template '" + std::string(kPlayerRacerFolder) + playerBike +
                           "'");
    }

    GameObject* managers = scene.CreateGameObject("RaceManager");
    managers->tag = "Manager";
    managers->AddComponent<DataLoader>()->ResourceFolder = kPlayerRacerFolder;
    auto* race = managers->AddComponent<RaceManager>();
    race->_raceType = RaceManager::RaceType::Circuit;
    race->totalLaps = defaults.laps;
    race->totalRacers = defaults.opponents + 1;
    race->playerStartRank = defaults.playerGridPlace;
    race->_playerSpawnPosition = RaceManager::PlayerSpawnPosition::Selected;
    race->_aiSpawnType = RaceManager::AISpawnType::Randomized;
    race->aiDifficulty = OpponentControl::AiDifficulty::Meduim;
    race->loadRacePreferences = true;
    race->pathContainer = parts.route;
    race->spawnpointContainer = parts.spawnpoints;
    race->checkpointContainer = parts.checkpoints;
    if (player) race->playerCar = player;
    race->racerName = engine::Resources::Load<GameObject>(Vorn::kRacerNameTemplate);
    race->playerPointer = engine::Resources::Load<GameObject>(Vorn::kPlayerPointerTemplate);
    race->opponentPointer = engine::Resources::Load<GameObject>(Vorn::kOpponentPointerTemplate);
    for (GameObject* t : opponents) race->opponentCars.emplace_back(t);
    managers->AddComponent<ReplayManager>();
    managers->AddComponent<RaceTelemetry>();

    scene.CreateGameObject("RankManager")->AddComponent<RankManager>();
    scene.CreateGameObject("InputManager")->AddComponent<InputManager>();
    AddSurfaces(scene);
    ConvertBrakeZoneSpeeds(parts.brakeZones, player ? player->GetComponent<Motorbike_Controller>() : nullptr);

    // The HUD (with the sound manager) and the cameras are scene-file parts shared by every race.
    engine::SceneFile::LoadPart(scene, kHudPart);
    engine::SceneFile::LoadPart(scene, kCamerasPart);
    // On-screen controls are for touch screens; a desktop player rides with the keyboard or a pad.
    engine::SceneFile::LoadPart(scene, kMobileControlsPart);
    if (!engine::Input::touchSupported())
        if (GameObject* mobile = scene.FindPath("MobileControlsCanvas")) mobile->SetActive(false);

    // The replays' trackside camera stands at the track's camera points.
    if (GameObject* cinematic = scene.FindPath("Cameras/CinematicCamera"))
        if (auto* cc = cinematic->GetComponent<CinematicCamera>(); cc && parts.cameraPoints)
            cc->CameraPositionsParent = parts.cameraPoints->gameObject();

    // The starting-grid camera stands beside the front of the grid, looking back along it.
    if (GameObject* gridCamera = scene.FindPath("Cameras/StartingGridCamera")) {
        engine::Transform* pole = parts.spawnpoints->GetChild(0);
        engine::Transform* back =
            parts.spawnpoints->GetChild(std::min(parts.spawnpoints->childCount() - 1, 7));
        engine::Vector3 side = pole->right() * (parts.track->roadWidth * 0.5f + 3);
        gridCamera->transform()->SetPosition(pole->position() + pole->forward() * 8 + side +
                                             engine::Vector3(0, 3, 0));
        gridCamera->transform()->LookAt((pole->position() + back->position()) * 0.5f);
    }
}

}  // namespace game
