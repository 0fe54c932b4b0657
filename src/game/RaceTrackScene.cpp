/*
 * Turns a track description into a complete race scene. BuildRaceTrackScene first computes the
 * curve, plan, terrain and meshes, then passes them through the Add helpers, which create the
 * ground, route, scenery, sky, managers and world edges. RaceSceneParts carries the objects made
 * by the route step to the managers, and the later steps look up what the managers created, so
 * their order matters. A scene source registered at program start lets any valid track file be
 * loaded as a scene by its name.
 */
#include "game/RaceTrackScene.h"

#include <cmath>
#include <filesystem>

#include "game/RaceSceneManagers.h"
#include "game/RaceSceneShell.h"
#include "game/SceneryKinds.h"
#include "game/TrackScenery.h"
#include "platform/assets/Resources.h"
#include "platform/core/Paths.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physicsrender/TerrainRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "platform/render/StaticBatching.h"
#include "platform/store/Preferences.h"
#include "progress/Checkpoint.h"
#include "progress/FinishLine.h"
#include "progress/WaypointCircuit.h"
#include "race/RaceManager.h"
#include "track/TrackBarrierBlocks.h"
#include "track/TrackCatalog.h"
#include "track/TrackMeshes.h"
#include "track/TrackNearest.h"
#include "track/TrackPlan.h"
#include "track/TrackTerrain.h"
#include "track/TrackTextures.h"

namespace game {

using engine::GameObject;
using engine::Quaternion;
using engine::Scene;
using engine::Vector3;

namespace {

constexpr float kEdgeWallHeight = 60;     // m above the highest ground
constexpr float kEdgeWallDepth = 20;      // m the walls reach below the lowest ground
constexpr float kEdgeWallThickness = 20;  // m
constexpr float kBelowGround = 10;        // m under the lowest ground that count as fallen out
constexpr float kBrakeBoxLength = 8;      // m of road each brake-zone box covers

// Makes a new material on each call, so pieces meant to share one, such as the kerbs or the two
// barriers, must be given the same pointer. Without a texture the colour alone is used.
std::shared_ptr<engine::Material> Lit(std::shared_ptr<engine::Texture> texture,
                                      engine::Color color = engine::Color(1, 1, 1, 1)) {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
    if (texture) m->SetMainTexture(std::move(texture));
    m->SetColor(color);
    return m;
}

// Makes something that is only seen: no collider is added here. Solid things get theirs
// separately, often from a simpler shape on another object.
GameObject* Drawn(Scene& scene, const std::string& name, engine::Transform* parent,
                  std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                  bool castShadows = false) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(std::move(material));
    r->castShadows = castShadows;
    return go;
}

// Makes the mesh solid as it stands, triangle by triangle, with the grip of the named physics
// material. The barriers do not use this, since they collide as convex blocks.
void Collides(GameObject* go, const engine::Mesh& mesh, const std::string& physicMaterial) {
    auto* c = go->AddComponent<engine::MeshCollider>();
    c->SetTriangles(mesh.vertices(), mesh.triangles());
    c->SetMaterial(engine::AssetDatabase::Load<engine::PhysicMaterial>(physicMaterial));
}

// A trigger box across the road at a distance along the lap, facing along it.
GameObject* Gate(Scene& scene, const std::string& name, engine::Transform* parent, const TrackCurve& curve,
                 float distance, float width, float depth) {
    TrackSample at = curve.Evaluate(distance);
    GameObject* go = scene.CreateGameObject(name, parent);
    go->layer = engine::Layers::NameToLayer("Ignore Raycast");
    // The centre is 1.5 m above the road and the box is 5 m high, so it reaches from 1 m below the
    // road's centre to 4 m above it. The heading drops its vertical part to keep the gate upright
    // on a slope.
    go->transform()->SetPositionAndRotation(at.position + Vector3(0, 1.5f, 0),
                                            Quaternion::LookRotation(Vector3(at.forward.x, 0, at.forward.z)));
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = Vector3(width, 5, depth);
    return go;
}

void AddGround(Scene& scene, engine::Transform* root, const TrackDescription& track, const TrackCurve& curve,
               const TrackPlan& plan, const TrackMeshes& meshes, const TrackTerrain& ground) {
    const int trackLayer = engine::Layers::NameToLayer("Track");

    GameObject* terrain = scene.CreateGameObject("Terrain", root);
    terrain->layer = trackLayer;
    terrain->transform()->SetPosition(ground.corner);
    terrain->AddComponent<engine::Terrain>()->terrainData = ground.data;
    // The collider takes the same height data as the terrain, so the two agree on where the ground
    // is.
    terrain->AddComponent<engine::TerrainCollider>()->terrainData = ground.data;
    // Drawn from a coarser grid than it collides with; the difference lies in the hills far from the road.
    terrain->AddComponent<engine::TerrainRenderer>();

    GameObject* road = Drawn(scene, "Road", root, meshes.road, Lit(TrackTextures::Asphalt()));
    road->layer = trackLayer;
    // The road is split in two: the object above is drawn, this one is only collided with. The
    // "Road" tag and the asphalt material sit here, on the object that a wheel's contact reports.
    GameObject* surface = scene.CreateGameObject("Road Surface", root);
    surface->tag = "Road";
    surface->layer = trackLayer;
    Collides(surface, *meshes.roadSurface, "Asphalt");

    // Kerbs and the start line are drawn only; neither gets a collider, so a bike rides on what
    // lies under them.
    auto kerbMaterial = Lit(TrackTextures::Kerb());
    for (size_t i = 0; i < meshes.kerbs.size(); ++i)
        Drawn(scene, "Kerb " + std::to_string(i), road->transform(), meshes.kerbs[i], kerbMaterial)->layer =
            trackLayer;
    Drawn(scene, "Start Line", road->transform(), meshes.startLine, Lit(TrackTextures::StartLine()))->layer =
        trackLayer;

    auto barrierMaterial = Lit(TrackTextures::Barrier());
    auto barrierSurface = engine::AssetDatabase::Load<engine::PhysicMaterial>("Barrier");
    for (int side = 0; side < 2; ++side) {
        const auto& mesh = side == 0 ? meshes.leftBarrier : meshes.rightBarrier;
        GameObject* wall =
            Drawn(scene, side == 0 ? "Barrier L" : "Barrier R", root, mesh, barrierMaterial, true);
        wall->tag = "Wall";
        wall->layer = trackLayer;
        // It collides as a chain of boxes along its road-facing side.
        const auto& line = side == 0 ? meshes.leftBarrierLine : meshes.rightBarrierLine;
        int index = 0;
        // The sign tells the block builder which side it is on: -1 for the left barrier, 1 for the
        // right.
        for (const BarrierBlock& b : BarrierBlocks(line, side == 0 ? -1.0f : 1.0f)) {
            GameObject* block = scene.CreateGameObject("Block " + std::to_string(++index), wall->transform());
            // The colliders sit on the blocks and not on the drawn wall, so each block needs the
            // tag and layer itself.
            block->tag = "Wall";
            block->layer = trackLayer;
            block->transform()->SetPositionAndRotation(b.centre, b.rotation);
            auto* solid = block->AddComponent<engine::MeshCollider>();
            solid->convex = true;
            // A convex shape is defined by its points alone, so the triangle list stays empty.
            solid->SetTriangles(b.hull, {});
            solid->SetMaterial(barrierSurface);
        }
    }
}

// Closes the terrain in with four invisible walls and, when there is a race manager, gives it the
// box that counts as the playable area. The side length is taken from size.x for both directions,
// so the terrain is expected to be square.
void AddWorldEdges(Scene& scene, engine::Transform* root, const TrackTerrain& ground, RaceManager* race) {
    const Vector3 size = ground.data->size();
    const float side = size.x, height = size.y + kEdgeWallHeight, thick = kEdgeWallThickness;
    const Vector3 centre = ground.corner + Vector3(side / 2, height / 2 - kEdgeWallDepth, side / 2);
    GameObject* edges = scene.CreateGameObject("World Edges", root);
    edges->layer = engine::Layers::NameToLayer("Track");
    const Vector3 offsets[4] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
    for (const Vector3& o : offsets) {
        // Each wall's inner face stands on the terrain's edge.
        auto* wall = edges->AddComponent<engine::BoxCollider>();
        // A collider's centre is local, so the object's own position is taken off. With a side of
        // 1000 m and walls 20 m thick the offset is 510 m, and the wall fills 500 to 520 m from
        // the middle.
        wall->center = centre - edges->transform()->position() + o * ((side + thick) / 2);
        // The walls run one thickness past the terrain at both ends, so they overlap at the
        // corners and leave no gap there.
        wall->size = o.x != 0 ? Vector3(thick, height + kEdgeWallDepth, side + 2 * thick)
                              : Vector3(side + 2 * thick, height + kEdgeWallDepth, thick);
    }
    if (!race) return;
    race->limitPlayableArea = true;
    // The lower bound lies a little under the terrain's base, so riding on its lowest ground is
    // still inside the area.
    race->playableAreaMin = ground.corner - Vector3(0, kBelowGround, 0);
    race->playableAreaMax = ground.corner + Vector3(side, size.y + kEdgeWallHeight, side);
}

void AddRouteFurniture(Scene& scene, engine::Transform* root, const TrackDescription& track,
                       const TrackCurve& curve, const TrackPlan& plan, const RaceSceneOptions& options,
                       RaceSceneParts& parts) {
    // The route the racers follow and are ranked on: nodes a little above the road's centre.
    GameObject* route = scene.CreateGameObject("Route", root);
    // Nodes are collected by name, so the numbers are zero-padded: text order is route order.
    const int digits = static_cast<int>(std::to_string(plan.waypoints.size()).size());
    for (size_t i = 0; i < plan.waypoints.size(); ++i) {
        std::string number = std::to_string(i);
        // With 120 waypoints there are three digits, so 7 becomes 007; unpadded, "Waypoint 10"
        // would sort before "Waypoint 2". No index has more digits than the count, so the
        // subtraction cannot go below zero.
        number.insert(0, static_cast<size_t>(digits) - number.size(), '0');
        GameObject* node = scene.CreateGameObject("Waypoint " + number, route->transform());
        node->transform()->SetPosition(curve.Evaluate(plan.waypoints[i]).position + Vector3(0, 0.5f, 0));
    }
    // Has to follow the loop, because it collects the nodes from the children that exist at this
    // moment.
    route->AddComponent<WaypointCircuit>()->AddWaypointsFromChildren();
    parts.route = route->transform();

    GameObject* grid = scene.CreateGameObject("Spawnpoints", root);
    auto* container = grid->AddComponent<SpawnpointContainer>();
    // Slots count from 0 and names from 1. The children must stay in grid order: the race
    // simulation takes child racers - 1 as the last place of its grid.
    for (int i = 0; i < options.spawnPoints; ++i) {
        GridSlot slot = plan.Slot(curve, i);
        GameObject* sp = scene.CreateGameObject("Spawnpoint " + std::to_string(i + 1), grid->transform());
        // Raised 0.6 m so that a vehicle is not placed inside the road, and turned along the road
        // with the slope left out so that it stands level.
        sp->transform()->SetPositionAndRotation(
            slot.position + Vector3(0, 0.6f, 0),
            Quaternion::LookRotation(Vector3(slot.forward.x, 0, slot.forward.z)));
        container->spawnpoints.emplace_back(sp->transform());
    }
    parts.spawnpoints = grid->transform();

    // A time trial rolls up to the line from further back than the grid.
    GridSlot run = plan.TimeTrialStart(curve);
    GameObject* timeTrialStart = scene.CreateGameObject("TimeTrialStart", root);
    timeTrialStart->transform()->SetPositionAndRotation(
        run.position + Vector3(0, 0.6f, 0),
        Quaternion::LookRotation(Vector3(run.forward.x, 0, run.forward.z)));
    parts.timeTrialStart = timeTrialStart->transform();

    // Spans the road, both run-offs and 2 m more on each side, so that a racer who crosses on the
    // run-off is still caught. A 12 m road with 3 m run-offs gives 22 m.
    const float across = track.roadWidth + 2 * track.runOff + 4;
    GameObject* finish = Gate(scene, "FinishLine", root, curve, 0, across, 2);
    finish->tag = "FinishLine";
    // The same measures as the trigger box Gate has just made; change them together.
    finish->AddComponent<FinishLine>()->size = Vector3(across, 5, 2);
    parts.finishLine = finish;

    // One container holds both kinds of gate: a checkpoint race counts only the time checkpoints,
    // a speed-trap race only the speed traps.
    GameObject* checkpoints = scene.CreateGameObject("Checkpoints", root);
    checkpoints->AddComponent<CheckpointContainer>();
    // Times are matched to checkpoints by index, so the plan's two lists must be equally long. All
    // time checkpoints are created before the first speed trap, which means the order of the
    // container's children is not the order along the lap.
    for (size_t i = 0; i < plan.checkpoints.size(); ++i) {
        GameObject* cp = Gate(scene, "Checkpoint " + std::to_string(i + 1), checkpoints->transform(), curve,
                              plan.checkpoints[i], across, 3);
        auto* c = cp->AddComponent<Vorn::Checkpoint>();
        c->checkpointType = Vorn::Checkpoint::CheckpointType::TimeCheckpoint;
        c->timeToAdd = plan.checkpointTimes[i];
    }
    for (size_t i = 0; i < plan.speedTraps.size(); ++i) {
        GameObject* trap = Gate(scene, "Speed Trap " + std::to_string(i + 1), checkpoints->transform(), curve,
                                plan.speedTraps[i], across, 3);
        trap->AddComponent<Vorn::Checkpoint>()->checkpointType = Vorn::Checkpoint::CheckpointType::Speedtrap;
    }
    parts.checkpoints = checkpoints->transform();

    // Brake zones as chains of short boxes that follow the bend, from where the AI's speed plan
    // first asks for less than top speed to where it lets go again; each box asks for the slowest
    // speed of the plan along it, so the chain is the braking curve into the bend and the bend's
    // own speed through it.
    GameObject* brakes = scene.CreateGameObject("Brake Zones", root);
    for (size_t z = 0; z < plan.aiZones.size(); ++z) {
        const TrackZone& zone = plan.aiZones[z];
        // A zone from 100 to 120 m becomes boxes over 100-108, 108-116 and 116-120, centred at
        // 104, 112 and 118. The last is cut to what is left, so the chain never runs past the
        // zone's end. A zone without length gets no box.
        for (float d = zone.start; d < zone.end; d += kBrakeBoxLength) {
            float len = std::min(kBrakeBoxLength, zone.end - d);
            // All boxes of one zone carry the same name, so a name does not identify a single box.
            GameObject* b = Gate(scene, "Brake Zone " + std::to_string(z + 1), brakes->transform(), curve,
                                 d + len / 2, track.roadWidth + 6, len);
            // m/s here; converted when racers exist
            b->AddComponent<Brakezone>()->targetSpeed = plan.AiSpeedBetween(curve, d, d + len);
        }
    }
    parts.brakeZones = brakes->transform();

    GameObject* nitro = scene.CreateGameObject("Nitro Triggers", root);
    for (size_t z = 0; z < plan.nitroZones.size(); ++z) {
        const TrackZone& zone = plan.nitroZones[z];
        // Here one box covers the whole zone: from 200 to 260 m it is 60 m long and centred at
        // 230. It is straight and does not follow a bend. No component is added; the tag alone
        // marks it.
        GameObject* n = Gate(scene, "Nitro " + std::to_string(z + 1), nitro->transform(), curve,
                             (zone.start + zone.end) / 2, track.roadWidth + 2, zone.end - zone.start);
        n->tag = "NitroTrigger";
    }

    // Trackside camera points: on the outside of the corner, raised, looking at the apex.
    GameObject* cams = scene.CreateGameObject("Cinematic Camera Points", root);
    for (size_t i = 0; i < plan.cameraPoints.size(); ++i) {
        TrackSample at = curve.Evaluate(plan.cameraPoints[i]);
        // Positive curvature puts the camera on the left, negative or zero on the right. On a 12 m
        // road with a 3 m run-off it stands 6 + 3 + 4 = 13 m from the centre line and 6 m up.
        float outside = at.curvature > 0 ? -1.0f : 1.0f;
        Vector3 pos =
            at.position + at.right * (outside * (at.width / 2 + track.runOff + 4)) + Vector3(0, 6, 0);
        GameObject* p = scene.CreateGameObject("Camera Point " + std::to_string(i + 1), cams->transform());
        p->transform()->SetPositionAndRotation(pos, Quaternion::LookRotation(at.position - pos));
    }
    parts.cameraPoints = cams->transform();
}

void AddSunAndSky(Scene& scene) {
    // The sun has no parent, so it stays outside the track's root and is not part of the static
    // merge.
    GameObject* sun = scene.CreateGameObject("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(48, -35, 0));
    auto* light = sun->AddComponent<engine::Light>();
    light->intensity = 1.1f;
    // These settings are static and not objects of the scene, so every track build writes the full
    // set again.
    engine::RenderSettings::ambientLight = engine::Color(0.46f, 0.50f, 0.56f, 1);
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogMode = engine::FogMode::Linear;
    engine::RenderSettings::fogColor = engine::Color(0.74f, 0.82f, 0.90f, 1);
    // Linear fog is absent up to 250 m, half strength at 825 m and complete from 1400 m on.
    engine::RenderSettings::fogStartDistance = 250;
    engine::RenderSettings::fogEndDistance = 1400;
    engine::RenderSettings::skybox = engine::RenderSettings::DefaultSky();
}

}  // namespace

// A description that cannot be read has to be refused before this call: from here on the build
// runs through and returns true. A problem with the catalogue entry costs only the choice of
// scenery.
bool BuildRaceTrackScene(const TrackDescription& track, Scene& scene, const RaceSceneOptions& options) {
    TrackCurve curve(track, 2.0f);
    TrackPlan plan;
    // The plan must be built before the meshes, which take it as input, and the nearest-point
    // lookup before the terrain.
    plan.Build(curve, track.grip);
    TrackNearest nearest(curve);
    TrackTerrain ground = TrackTerrain::Build(curve, track, nearest);
    TrackMeshes meshes = TrackMeshes::Build(curve, plan, track);

    // The race simulation calls this function inside a BeginLoad and EndLoad pair of its own, so
    // the pair here has to stay balanced.
    scene.BeginLoad();
    GameObject* root = scene.CreateGameObject("Track");
    AddGround(scene, root->transform(), track, curve, plan, meshes, ground);
    RaceSceneParts parts;
    // These pointers lead to locals of this function and to the caller's description. They hold
    // during the build, but curve and plan are gone once it returns.
    parts.track = &track;
    parts.curve = &curve;
    parts.plan = &plan;
    AddRouteFurniture(scene, root->transform(), track, curve, plan, options, parts);
    // The catalogue entry says what kind of place the track runs through.
    TrackEntry entry;
    std::string error;
    // An unreadable entry is logged and the track is built with coast scenery instead of being
    // refused.
    if (!TrackCatalog::Read(track.scene, entry, error)) {
        engine::Log::Error(error);
        entry.scenery = "coast";
    }
    AddTrackScenery(scene, root->transform(), track, curve, plan, meshes, nearest, ground,
                    SceneryTreeCount(entry.scenery));
    AddSceneryOfKind(entry.scenery, scene, root->transform(), track, curve, nearest, ground);
    AddSunAndSky(scene);
    RaceDefaults defaults;
    defaults.raceType = options.raceType;
    defaults.playerVehicle = options.playerVehicle;
    // One option governs both stored choices: with storedVehicle false, the stored race type is
    // left out as well. Laps, opponents and grid place keep the values RaceDefaults gives them.
    defaults.storedChoices = options.storedVehicle;
    // Comes before the next two calls: the shell looks for the race manager, HUD and cameras by
    // path, and the world edges need the manager to set its playable area.
    AddRaceManagers(scene, parts, defaults);
    AddRaceShell(scene, track.scene);
    AddWorldEdges(scene, root->transform(), ground, scene.FindObjectOfType<RaceManager>(true));
    // Nothing under the track's root moves: its pieces draw as a few merged meshes (in a run
    // nobody watches nothing is drawn, and nothing is merged).
    if (engine::Application::hasPresentation()) engine::StaticBatching::Combine(*root);
    scene.EndLoad();
    return true;
}

// The race simulation falls back on this name when no track is given, so a track file of the same
// name has to exist.
std::string DefaultTrackScene() {
    return "CoastCircuit";
}

namespace {

// Every track file is a scene of its own name.
const bool g_registered = [] {
    // Runs while the program's static variables are initialised; the variable exists only to
    // trigger it. Returning false for a name that is not a track says that this source has no such
    // scene.
    engine::SceneManager::AddSource([](const std::string& name, Scene& scene) {
        // The name is checked before it becomes part of a file path.
        if (!engine::Resources::IsValidName(name)) return false;
        std::string path = engine::Paths::Asset("tracks/" + name + ".json");
        if (!engine::Paths::Exists(path)) return false;
        TrackDescription track;
        std::string error;
        if (!LoadTrackDescription(name, track, error)) {
            engine::Log::Error(error);
            // Reports that the track exists but could not be built, which the plain false below
            // would not tell apart from an unknown name.
            engine::SceneManager::CouldNotBuild();
            return false;
        }
        // Builds with the default options, unlike the simulation, which passes its own.
        return BuildRaceTrackScene(track, scene);
    });
    return true;
}();

}  // namespace

}  // namespace game
