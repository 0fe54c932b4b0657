/*
 * Builds the level scene in code and registers the builder under the scene's name. Order matters
 * here: the loader comes first, then light, ground, vehicle and camera, then the manager object's
 * components, whose pointers the panels take. The labels the panels create are wired back into
 * those components, and last each level definition becomes an object of its own. All levels share
 * one vehicle, one manager and one set of panels; what differs per level is its start, texts, time
 * limit, rewards and content.
 */
#include "levels/LevelsScene.h"

#include "garage/T_Money.h"
#include "levels/InputSystem.h"
#include "levels/LevelCatalog.h"
#include "levels/LevelHud.h"
#include "levels/LevelKinds.h"
#include "levels/LevelLoader.h"
#include "levels/LevelPanels.h"
#include "levels/LevelStart.h"
#include "levels/LevelVehicle.h"
#include "levels/LevelYard.h"
#include "levels/Success.h"
#include "levels/Timer.h"
#include "levels/odulsure.h"
#include "menu/MainMenu.h"
#include "menu/MenuWidgets.h"
#include "platform/assets/SceneFile.h"
#include "platform/audio/AudioListener.h"
#include "platform/leveltemplate/ParkingManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/store/Preferences.h"
#include "world/FreeRideDriver.h"
#include "world/WorldProps.h"

namespace levels {

using engine::GameObject;
using engine::Vector3;

namespace {

// One level's object: its bay and props, and its start.
GameObject* BuildLevel(engine::Scene& scene, int index, const LevelDef& def, ParkingManager* manager,
                       const LevelPanels& panels) {
    GameObject* level = scene.CreateGameObject("Level" + std::to_string(index));
    GameObject* start = scene.CreateGameObject("Start", level->transform());
    // The start point sits 0.4 m above the point in the definition, the same height at which the
    // vehicle is first built. It is a child of the level object, so it belongs to that level
    // alone.
    start->transform()->SetLocalPosition(def.start + Vector3(0, 0.4f, 0));
    start->transform()->SetLocalRotation(engine::Quaternion::Euler(0, def.startYaw, 0));
    auto* setup = level->AddComponent<LevelStart>();
    setup->levelNumber = index;
    setup->title = def.title;
    setup->goal = def.goal;
    setup->hint = def.hint;
    setup->minutes = def.minutes;
    setup->seconds = def.seconds;
    setup->reward = def.reward;
    setup->xp = def.xp;
    setup->startPoint = start->transform();
    setup->manager = manager;
    setup->levelText = panels.levelText;
    setup->titleText = panels.titleText;
    setup->goalText = panels.goalText;
    setup->hintText = panels.hintText;
    // This comes last because the content receives the setup too, by now filled with its texts,
    // limits, rewards and start point.
    BuildLevelContent(LevelContext{scene, *level, def, *manager, panels, *setup});
    return level;
}

}  // namespace

void BuildLevelsScene(engine::Scene& scene) {
    // First in the scene, so that it has hidden the other levels before any of theirs wakes.
    auto* loader = scene.CreateGameObject("LevelLoader")->AddComponent<LevelLoader>();

    GameObject* sun = scene.CreateGameObject("Sun");
    sun->transform()->SetRotation(engine::Quaternion::Euler(52, -30, 0));
    sun->AddComponent<engine::Light>()->intensity = 1.1f;
    engine::RenderSettings::ambientLight = engine::Color(0.48f, 0.52f, 0.58f, 1);
    engine::RenderSettings::skybox = engine::RenderSettings::DefaultSky();
    LevelYard{scene}.BuildGround();

    // This is the number the vehicle carousel stores on its forward step. The vehicle has to be
    // built here, before the camera and the manager, because both are handed a pointer to it
    // below.
    const int look = engine::Preferences::GetInt("TruckBilgi");
    VehicleController2017* car = BuildLevelVehicle(scene, {0, 0.4f, 0}, look);
    // The tow ball for the trailer levels, the arrow over the roof for the checkpoint chains.
    world::AddTowBall(*car);
    world::AddFlashLight(*car->gameObject());

    GameObject* cam = scene.CreateGameObject("MainCamera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 5, -9});
    cam->AddComponent<engine::Camera>()->fieldOfView = 60;
    cam->AddComponent<engine::AudioListener>();
    auto* chase = cam->AddComponent<FreeRideChaseCamera>();
    chase->target = car->transform();
    chase->distance = 8.5f;
    chase->height = 4.5f;

    // Success looks this object up by its tag at the end of a frame and takes the ParkingManager
    // from it. With another tag it would find no manager, and its helper button would do nothing.
    GameObject* managerGo = scene.CreateGameObject("Manager");
    managerGo->tag = "Manager";
    auto* manager = managerGo->AddComponent<ParkingManager>();
    manager->vehicle = car;
    manager->walletKey = garage::kWalletKey;
    auto* success = managerGo->AddComponent<Success>();
    auto* mainMenu = managerGo->AddComponent<MainMenu>();
    auto* wallet = managerGo->AddComponent<T_Money>();
    auto* timer = managerGo->AddComponent<Timer>();
    auto* input = managerGo->AddComponent<InputSystem>();
    auto* hud = managerGo->AddComponent<LevelHud>();
    hud->manager = manager;

    GameObject* adverts = scene.CreateGameObject("Adverts");
    auto* moreTime = adverts->AddComponent<odulsure>();

    // The panels need the components above, and the components need labels that only the panel
    // builder creates. So the wiring goes in two passes: pointers in here, labels back out below.
    LevelPanels panels =
        BuildLevelPanels(scene, LevelPanelParts{manager, success, mainMenu, input, hud, moreTime});
    wallet->totalMoneyText = panels.moneyText;
    timer->timerLabel = panels.elapsedText;
    success->LoadingTXT = panels.loadingText;
    mainMenu->Loading = panels.loading;
    moreTime->failkapat = panels.failPanel;

    const auto& defs = Levels();
    // A level's position in the loader's list equals its index in the level table, which is what
    // the stored level number refers to. Adding them in another order would make the wrong level
    // show.
    for (size_t i = 0; i < defs.size(); ++i)
        loader->Levels.emplace_back(BuildLevel(scene, static_cast<int>(i), defs[i], manager, panels));
    // Going on from the last level has nowhere to go.
    const int id = engine::Preferences::GetInt("TruckLevelID");
    if (engine::GameObject* next = panels.continueButton ? panels.continueButton->gameObject() : nullptr)
        next->SetActive(id < LevelCount());
}

namespace {
// The constant exists for its initializer, which registers the scene during static initialization;
// its value is not read.
const bool registered = [] {
    engine::SceneFile::RegisterScene(kLevelsScene, BuildLevelsScene);
    return true;
}();
}  // namespace

}  // namespace levels
