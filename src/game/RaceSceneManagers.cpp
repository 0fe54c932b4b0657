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
#include "platform/store/Preferences.h"
#include "progress/Checkpoint.h"
#include "progress/RankManager.h"
#include "progress/TimeTrialConfig.h"
#include "race/DataLoader.h"
#include "race/RaceManager.h"
#include "replay/GhostVehicle.h"
#include "replay/ReplayManager.h"
#include "telemetry/RaceTelemetry.h"
#include "track/TrackTextures.h"
#include "vehicle/BikeBuilder.h"
#include "vehicle/Skidmark.h"
#include "vehicle/SurfaceManager.h"
#include "vehicle/VehicleController.h"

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

// Brake zone speeds were planned in m/s; the AI compares them with the vehicle's speed read-out.
void ConvertBrakeZoneSpeeds(engine::Transform* zones, const VehicleController* vehicle) {
    if (!zones || !vehicle) return;
    for (auto* z : zones->children())
        if (auto* b = z->gameObject()->GetComponent<Brakezone>())
            b->targetSpeed *= vehicle->DisplaySpeedFactor();
}

// The race kind named by `name`, or by the stored choice when it is empty; Circuit when neither
// names one.
RaceManager::RaceType ChooseRaceType(const std::string& name, bool stored) {
    std::string chosen = name;
    if (chosen.empty() && stored && engine::Preferences::HasKey("RaceType"))
        chosen = engine::Preferences::GetString("RaceType");
    const auto& names = engine::EnumNamesOf<RaceManager::RaceType>::names;
    for (size_t i = 0; i < std::size(names); ++i)
        if (chosen == names[i]) return static_cast<RaceManager::RaceType>(i);
    return RaceManager::RaceType::Circuit;
}

// The player's racer: the named one, else the stored choice, else the race kind's default; only
// names with a racer template count.
std::string ChoosePlayerVehicle(const std::string& name, RaceManager::RaceType kind, bool stored) {
    auto known = [](const std::string& n) {
        return !n.empty() && engine::Resources::IsValidName(n) &&
               engine::Resources::LoadTemplate(kPlayerRacerFolder + n) != nullptr;
    };
    if (known(name)) return name;
    if (stored && engine::Preferences::HasKey("PlayerVehicle")) {
        std::string stored = engine::Preferences::GetString("PlayerVehicle");
        if (known(stored)) return stored;
    }
    return DefaultRacerFor(kind == RaceManager::RaceType::Drift);
}

// A time trial starts alone, rolling up to the line from its own start, and races its own ghost.
void SetUpTimeTrial(GameObject& player, engine::Transform* start) {
    if (start) player.transform()->SetPositionAndRotation(start->position(), start->rotation());
    if (!player.GetComponent<TimeTrialConfig>()) player.AddComponent<TimeTrialConfig>();
    if (!player.GetComponent<GhostVehicle>()) player.AddComponent<GhostVehicle>();
}

}  // namespace

void AddRaceManagers(Scene& scene, const RaceSceneParts& parts, const RaceDefaults& defaults) {
    const RaceManager::RaceType kind = ChooseRaceType(defaults.raceType, defaults.storedChoices);
    const std::string vehicle = ChoosePlayerVehicle(defaults.playerVehicle, kind, defaults.storedChoices);

    // Opponent templates live in the template store; the race manager copies them onto the grid.
    // They race the same class of vehicle as the player.
    std::vector<GameObject*> opponents;
    for (const auto& b : RacerNamesLike(vehicle))
        if (GameObject* t = engine::Resources::LoadTemplate(kOpponentFolder + b)) opponents.push_back(t);

    // The player's racer, on its grid place.
    GameObject* player = nullptr;
    if (GameObject* t = engine::Resources::LoadTemplate(kPlayerRacerFolder + vehicle)) {
        engine::Transform* slot = parts.spawnpoints->GetChild(defaults.playerGridPlace - 1);
        player = scene.Instantiate(*t, slot->position(), slot->rotation());
        player->name = vehicle;
        player->tag = "Player";
        if (kind == RaceManager::RaceType::TimeTrial) SetUpTimeTrial(*player, parts.timeTrialStart);
    } else {
        engine::Log::Error("Race scene: no racer template '" + std::string(kPlayerRacerFolder) + vehicle +
                           "'");
    }

    GameObject* managers = scene.CreateGameObject("RaceManager");
    managers->tag = "Manager";
    managers->AddComponent<DataLoader>()->ResourceFolder = kPlayerRacerFolder;
    auto* race = managers->AddComponent<RaceManager>();
    race->_raceType = kind;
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
    ConvertBrakeZoneSpeeds(parts.brakeZones, player ? player->GetComponent<VehicleController>() : nullptr);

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
