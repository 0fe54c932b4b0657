/*
 * Builds the whole free-ride world in one pass and registers that builder under kFreeRideScene
 * during static initialisation. Land, roads and town come first, then landmarks, the player's car,
 * traffic and cameras, and last the canvas with the wallet, the drift score and the driver's
 * read-outs. Later steps use what earlier ones return: the car's body goes to the traffic, its
 * transform to the cameras, and the wallet, widgets and canvas to the world triggers. Moving a
 * step therefore means checking which pointers it needs and which objects must already be in the
 * scene.
 */
#include "world/FreeRideScene.h"

#include "garage/T_Money.h"
#include "menu/MenuWidgets.h"
#include "platform/assets/SceneFile.h"
#include "platform/audio/AudioListener.h"
#include "platform/carphysics/FreeRideCarController.h"
#include "platform/carphysics/Trailer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "world/DriftCollision.h"
#include "world/DriftManager.h"
#include "world/FreeRideCameras.h"
#include "world/FreeRideCar.h"
#include "world/FreeRideDriver.h"
#include "world/FreeRideLandmarks.h"
#include "world/FreeRideMap.h"
#include "world/FreeRideTraffic.h"
#include "world/WorldBlocks.h"
#include "world/WorldTriggers.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace world {

namespace {

void BuildLand(engine::Scene& scene) {
    const float h = kWorldHalfSize;
    GameObject* land = scene.CreateGameObject("Land");
    // The slab is 1 m thick and centred at y = -0.5, so its top is y = 0, the level the other
    // heights here count from. The extra 40 m put 20 m of ground beyond the wall line on each
    // side.
    Block(scene, "Ground", land->transform(), {0, -0.5f, 0}, {2 * h + 40, 1, 2 * h + 40},
          Lit(Color{0.36f, 0.5f, 0.28f, 1}), true, "Terrain");
    // Hard edges: walls all round.
    auto wall = Lit(Color{0.6f, 0.58f, 0.55f, 1});
    // Each wall is centred 2 m up and 4 m high, so it stands on the ground. The 4 m added to the
    // length carry each end 2 m past the corner, beyond the outer face of the crossing wall, and
    // leave no gap there.
    Block(scene, "WallNorth", land->transform(), {0, 2, h}, {2 * h + 4, 4, 2}, wall, true, "Wall");
    Block(scene, "WallSouth", land->transform(), {0, 2, -h}, {2 * h + 4, 4, 2}, wall, true, "Wall");
    Block(scene, "WallEast", land->transform(), {h, 2, 0}, {2, 4, 2 * h + 4}, wall, true, "Wall");
    Block(scene, "WallWest", land->transform(), {-h, 2, 0}, {2, 4, 2 * h + 4}, wall, true, "Wall");

    // Roads lie 4 cm proud of the ground so the drift score's ground check finds them.
    GameObject* roads = scene.CreateGameObject("Roads");
    auto asphalt = Lit(Color{0.22f, 0.22f, 0.24f, 1});
    auto street = Lit(Color{0.3f, 0.3f, 0.32f, 1});
    // The offset makes the 4 cm: a slab 1 m high centred at -0.46 has its top at 0.04. This holds
    // only while callers pass a centre at y = 0 and a height of 1.
    auto road = [&](const std::string& name, Vector3 centre, Vector3 size,
                    const std::shared_ptr<engine::Material>& m) {
        Block(scene, name, roads->transform(), centre + Vector3(0, -0.46f, 0), size, m, true, "Road");
    };
    const float ring = FreeRideMap::kRing, wide = FreeRideMap::kHighwayWidth;
    // The north and south roads cover the ring's corners, ending at ring + wide / 2. The east and
    // west ones stop at ring - wide / 2, so two surfaces of the same height meet edge to edge
    // instead of overlapping.
    road("HighwayNorth", {0, 0, ring}, {2 * ring + wide, 1, wide}, asphalt);
    road("HighwaySouth", {0, 0, -ring}, {2 * ring + wide, 1, wide}, asphalt);
    road("HighwayEast", {ring, 0, 0}, {wide, 1, 2 * ring - wide}, asphalt);
    road("HighwayWest", {-ring, 0, 0}, {wide, 1, 2 * ring - wide}, asphalt);
    // Two avenues from the highway to the town, crossing it.
    road("AvenueNorthSouth", {0, 0, 0}, {12, 1, 2 * ring - wide}, asphalt);
    // Both avenues end at the ring's inner edge. They do overlap in the 12 m square in the middle,
    // at the same height, which stays invisible because they share one material.
    road("AvenueEastWest", {0, 0, 0}, {2 * ring - wide, 1, 12}, asphalt);
    // The town: streets every 60 m in a 360 m square, houses in the blocks.
    auto house = Lit(Color{0.75f, 0.62f, 0.48f, 1});
    auto roof = Lit(Color{0.55f, 0.2f, 0.15f, 1});
    GameObject* town = scene.CreateGameObject("Town");
    for (int i = -3; i <= 3; ++i) {
        const float at = static_cast<float>(i) * 60;
        // The avenues already run along the centre lines, so no street is laid there.
        if (i == 0) continue;
        // The outermost streets lie 180 m out and are 8 m wide, so their outer edge is at 184. The
        // X streets reach that far (368 / 2) and fill the corners; the Z streets stop at 176, the
        // inner edge of the outer X streets.
        road("StreetX" + std::to_string(i), {0, 0, at}, {360 + 8, 1, 8}, street);
        road("StreetZ" + std::to_string(i), {at, 0, 0}, {8, 1, 360 - 8}, street);
    }
    for (int x = -3; x < 3; ++x)
        for (int z = -3; z < 3; ++z) {
            // Block centres fall midway between two streets: x = -3 gives -150 and x = 2 gives
            // 150.
            const float cx = static_cast<float>(x) * 60 + 30, cz = static_cast<float>(z) * 60 + 30;
            if (x == -1 || x == 0 || z == -1 || z == 0) continue;  // the avenues' blocks stay open
            const float height = 8 + static_cast<float>((x * 7 + z * 3 + 20) % 4) * 4;
            const std::string n = std::to_string(x) + "_" + std::to_string(z);
            // A 34 m house in a 60 m block keeps its walls 13 m from the street's centre line,
            // which is 9 m from the edge of the asphalt.
            Block(scene, "House" + n, town->transform(), {cx, height / 2, cz}, {34, height, 34}, house, true,
                  "Wall");
            Block(scene, "Roof" + n, town->transform(), {cx, height + 0.4f, cz}, {36, 0.8f, 36}, roof, false);
        }
}

}  // namespace

void BuildFreeRideScene(engine::Scene& scene) {
    GameObject* sun = scene.CreateGameObject("Sun");
    sun->transform()->SetRotation(engine::Quaternion::Euler(48, -35, 0));
    sun->AddComponent<engine::Light>()->intensity = 1.1f;
    engine::RenderSettings::ambientLight = Color(0.46f, 0.50f, 0.56f, 1);
    engine::RenderSettings::skybox = engine::RenderSettings::DefaultSky();
    // One map feeds the start position, landmarks, traffic, cameras and triggers, so they agree on
    // where things are. It is a local that ends with this function: a component that outlives the
    // build must not hold a reference to it.
    const FreeRideMap map;
    BuildLand(scene);
    BuildFreeRideLandmarks(scene, map);

    FreeRideCarController* car =
        BuildFreeRideCar(scene, "FreeRideCar", map.playerStart, Color{0.1f, 0.45f, 0.85f, 1});
    // TrailerCamera reacts only to a vehicle with this tag, looked up on the collider's object or
    // its body's object. Traffic cars come from the same BuildFreeRideCar, and FreeRideTraffic
    // does not tag them.
    car->gameObject()->tag = "Player";
    car->gameObject()->AddComponent<DriftCollision>();
    // carsOnLoad is read at this moment, so a new value counts from the next build of the scene.
    // Build returns a manager even for 0 cars, which the driver and the trailer loop below rely
    // on.
    TrafficManager* traffic = FreeRideTraffic::Build(scene, map, car->GetComponent<engine::Rigidbody>(),
                                                     FreeRideTraffic::carsOnLoad);
    scene.CreateGameObject("Handling")->AddComponent<driftkontrol>();

    CameraManager* cameras = BuildFreeRideCameras(scene, car->transform(), map);

    menu::MenuWidgets w{scene};
    GameObject* canvas = w.Canvas("FreeRideCanvas");
    using engine::TextAnchor;
    GameObject* manager = scene.CreateGameObject("Manager");
    manager->tag = "Manager";
    auto* wallet = manager->AddComponent<T_Money>();
    wallet->totalMoneyText =
        w.Label("Money", canvas, {1, 1}, {-160, -40}, {300, 50}, 30, TextAnchor::MiddleRight, "");
    auto* drift = manager->AddComponent<DriftManager>();
    drift->totalMoneyKey = garage::kWalletKey;
    drift->roadDetection = true;
    // As a child of the car, the spot where the ground check starts moves and turns with it, half
    // a metre above the car's own origin.
    GameObject* spot = scene.CreateGameObject("GroundCheck", car->transform());
    spot->transform()->SetLocalPosition({0, 0.5f, 0});
    drift->raycastSpot = spot->transform();
    GameObject* panel = w.Placed("DriftPanel", canvas, {0.5f, 1}, {0, -90}, {360, 120});
    w.Plate(panel);
    drift->driftScoreText =
        w.Label("DriftScore", panel, {0.5f, 0.5f}, {-40, 10}, {240, 70}, 52, TextAnchor::MiddleCenter, "0");
    drift->driftFactorText =
        w.Label("DriftFactor", panel, {0.5f, 0.5f}, {120, 10}, {100, 60}, 40, TextAnchor::MiddleCenter, "1x");
    w.Label("DriftCaption", panel, {0.5f, 0}, {0, 20}, {300, 30}, 22, TextAnchor::MiddleCenter, "DRIFT");
    panel->SetActive(false);
    drift->driftScoreMenu = panel;
    drift->totalDriftScoreText =
        w.Label("DriftTotal", canvas, {0, 1}, {170, -40}, {300, 50}, 30, TextAnchor::MiddleLeft, "");
    drift->para = w.Label("Balance", canvas, {0, 1}, {170, -85}, {300, 40}, 22, TextAnchor::MiddleLeft, "");

    auto* driver = car->gameObject()->AddComponent<FreeRideDriver>();
    driver->traffic = traffic;
    driver->cameras = cameras;
    // The listener holds a Ref instead of the raw pointer, so a click after the camera manager is
    // gone finds null and does nothing.
    w.Button("CameraButton", canvas, {1, 0.5f}, {-80, 0}, {120, 70}, "CAM", 26)
        ->onClick.AddListener([ref = engine::Ref<CameraManager>(cameras)] {
            if (CameraManager* m = ref.get()) m->NextCam();
        });
    driver->speedLabel =
        w.Label("Speed", canvas, {1, 0}, {-150, 50}, {260, 60}, 40, TextAnchor::MiddleRight, "0 km/h");
    driver->fuelLabel =
        w.Label("Fuel", canvas, {1, 0}, {-150, 100}, {260, 40}, 24, TextAnchor::MiddleRight, "");
    // Must run before the loop over trailers: the search finds only those in the scene at that
    // moment, and a trailer placed after it would not be registered as an obstacle.
    PlaceWorldTriggers({scene, map, *car, wallet, w, canvas});
    // The traffic gives a trailer the room it gives the player's car: it is the player's, parked or
    // towed.
    for (Trailer* trailer : scene.FindObjectsOfType<Trailer>(true))
        traffic->AddObstacle(trailer->GetComponent<engine::Rigidbody>(), true);
    w.Label("Keys", canvas, {0, 0}, {260, 30}, {500, 30}, 18, TextAnchor::MiddleLeft,
            "ARROWS drive  SPACE handbrake  C camera  T traffic  ESC menu");
}

namespace {
// The variable exists for its initialiser, which runs once at static initialisation. Statics in
// different source files have no fixed order between them, so RegisterScene has to work without
// relying on another file's being ready.
const bool registered = [] {
    engine::SceneFile::RegisterScene(kFreeRideScene, BuildFreeRideScene);
    return true;
}();
}  // namespace

}  // namespace world
