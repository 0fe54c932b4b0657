/*
 * A closed test circuit is computed and a scene filled from it. Walk traces the centre line,
 * MakeLayout finds the two straight lengths that close the loop, and TestTrackGeometry keeps the
 * one result for all callers. BuildTestTrack then makes light, camera, terrain, road, walls and
 * wheel surfaces from that layout, and last a player bike if one is named. A scene source
 * registered during static initialisation builds the track when kTestTrackScene is requested.
 */
#include "vehicle/TestTrack.h"

#include <cmath>

#include "platform/assets/Resources.h"
#include "platform/audio/SoundSynth.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physicsrender/TerrainRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "vehicle/BikeBuilder.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/Skidmark.h"
#include "vehicle/SurfaceManager.h"
#include "vehicle/TrackSurfaces.h"
#include "vehicle/VehicleController.h"

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Target distance between centre-line points, in metres; each piece adjusts it slightly to fit a
// whole number of steps.
constexpr float kSpacing = 2.0f;
constexpr float kStraight = 800.0f;

// Walks the centre line: straights and arcs, heading in degrees from +z, positive to the right.
struct Turtle {
    Vector3 p;
    float heading = 0;
    std::vector<Vector3> points;
    std::vector<bool> wallOutside;  // per point: the segment starting here has a wall on the outside
    std::vector<float> wallSide;    // +1 wall on the right, -1 on the left

    // Heading 0 gives +z and heading 90 gives +x.
    Vector3 Dir() const {
        float h = heading * engine::Mathf::Deg2Rad;
        return {std::sin(h), 0, std::cos(h)};
    }
    void Add(bool wall, float side) {
        points.push_back(p);
        wallOutside.push_back(wall);
        wallSide.push_back(side);
    }
    // Records the start of each step but not the end of the piece, which the next piece adds as
    // its own first point; joins therefore get no duplicate. A length of 0, as in the open walk,
    // still records one point but does not move.
    void Straight(float length) {
        int n = std::max(1, static_cast<int>(std::round(length / kSpacing)));
        Vector3 step = Dir() * (length / static_cast<float>(n));
        for (int i = 0; i < n; ++i) {
            Add(false, 0);
            p = p + step;
        }
    }
    // Turning half a step before and half after each chord keeps every point exactly on the
    // circle, whatever the step count. Arc(28, 90) is about 44 m long, so it takes 22 steps of
    // about 4.1 degrees, each chord just under 2 m.
    void Arc(float radius, float degrees, bool wall) {
        float length = radius * std::fabs(degrees) * engine::Mathf::Deg2Rad;
        int n = std::max(1, static_cast<int>(std::round(length / kSpacing)));
        float turn = degrees / static_cast<float>(n);
        float chord = 2 * radius * std::sin(std::fabs(turn) * 0.5f * engine::Mathf::Deg2Rad);
        // The outside of a right-hand bend is on the left.
        float outside = degrees > 0 ? -1.0f : 1.0f;
        for (int i = 0; i < n; ++i) {
            Add(wall, outside);
            heading += turn * 0.5f;
            p = p + Dir() * chord;
            heading += turn * 0.5f;
        }
    }
};

// The turns must add up to 360 degrees for the loop to close: 180 for the fast bend, -28 + 56 - 28
// = 0 for the chicane, and 90 twice. A changed angle needs another to balance it.
Turtle Walk(float backStraight, float linkStraight) {
    Turtle t;
    t.Straight(kStraight);
    t.Arc(110, 180, true);  // fast bend
    t.Straight(120);
    t.Arc(45, -28, false);  // chicane
    t.Arc(45, 56, false);
    t.Arc(45, -28, false);
    t.Straight(backStraight);
    t.Arc(28, 90, true);  // slow bends
    t.Straight(linkStraight);
    t.Arc(28, 90, true);
    return t;
}

TestTrackLayout MakeLayout() {
    // Walk once without the two closing straights, then give them the lengths that bring the line
    // back to its start (one runs along -z, the other along -x).
    Turtle open = Walk(0, 0);
    // The open walk ends near x 164, z 595.5. Lengthening a straight shifts what follows without
    // turning it, so using these as the lengths of the -z and -x straights cancels the miss in one
    // pass.
    Vector3 miss = open.p;
    Turtle closed = Walk(miss.z, miss.x);
    TestTrackLayout layout;
    layout.centreLine = closed.points;
    layout.start = {0, 0.05f, 40};
    layout.startForward = Vector3::forward();
    // The start is 40 m along the first straight, which leaves 760 m ahead of it.
    layout.straightLength = kStraight - 40;
    // Off the road, level with the start and 40 m to its left; riding along +z from here leads
    // onto the hard-pack patch.
    layout.offRoadStart = {-40, 0.05f, 40};
    layout.hardPackCentre = {-40, 0, 450};
    layout.hardPackHalfSize = 30;
    return layout;
}

std::shared_ptr<engine::Material> Lit(Color c) {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
    m->SetColor(c);
    return m;
}

// The mesh and material may be shared between objects, as the wall pieces do. With no parent the
// object is created without a parent transform.
GameObject* Drawn(engine::Scene& scene, const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                  std::shared_ptr<engine::Material> material, GameObject* parent = nullptr) {
    GameObject* go = scene.CreateGameObject(name, parent ? parent->transform() : nullptr);
    go->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return go;
}

// One friction value serves for both sliding and standing contact.
std::shared_ptr<engine::PhysicMaterial> NamedMaterial(const char* name, float friction, float tyreGrip = 1,
                                                      float rollingResistance = 0) {
    auto m = std::make_shared<engine::PhysicMaterial>(name);
    m->dynamicFriction = friction;
    m->staticFriction = friction;
    m->tyreGrip = tyreGrip;
    m->rollingResistance = rollingResistance;
    return m;
}

}  // namespace

// Computed on the first call and kept until the program ends, so callers may hold the reference.
const TestTrackLayout& TestTrackGeometry() {
    static const TestTrackLayout layout = MakeLayout();
    return layout;
}

void BuildTestTrack(engine::Scene& scene, const char* playerBike) {
    const TestTrackLayout& layout = TestTrackGeometry();
    const int trackLayer = engine::Layers::NameToLayer("Track");

    auto asphalt = NamedMaterial("Asphalt", 1.0f);
    // Grass holds the tyres less and drags at them: a bike that leaves the road loses speed.
    auto grass = NamedMaterial("Grass", 0.6f, 0.75f, 0.6f);
    auto wallMaterial = NamedMaterial("Wall", 0.3f);

    // Light and an overview camera, so a windowed run shows something.
    GameObject* sun = scene.CreateGameObject("Directional Light");
    sun->AddComponent<engine::Light>()->intensity = 1.1f;
    sun->transform()->SetRotation(Quaternion::Euler(50, -30, 0));
    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>()->farClipPlane = 2000;
    cam->transform()->SetPosition({-60, 40, -30});
    cam->transform()->LookAt(layout.start + Vector3{0, 0, 60});

    // Ground: grass everywhere, a hard-pack patch beside the straight.
    auto grassTexture = engine::Texture2D::Solid(engine::Color32{70, 120, 50, 255}, 4);
    grassTexture->name = "Grass";
    auto packTexture = engine::Texture2D::Solid(engine::Color32{150, 125, 90, 255}, 4);
    packTexture->name = "HardPack";
    auto data = std::make_shared<engine::TerrainData>();
    data->name = "TestTrackTerrain";
    data->SetHeightmapResolution(33);
    // The base lies 3 cm below the centre line's height of 0, which keeps level ground from
    // coinciding with the road. With the size below, the terrain spans x -400 to 600 and z -300 to
    // 1300, around the whole circuit.
    const Vector3 terrainCorner{-400, -0.03f, -300};
    data->SetSize({1000, 20, 1600});
    engine::TerrainLayer grassLayer;
    grassLayer.name = "Grass";
    grassLayer.diffuseTexture = grassTexture;
    engine::TerrainLayer packLayer;
    packLayer.name = "HardPack";
    packLayer.diffuseTexture = packTexture;
    data->SetTerrainLayers({grassLayer, packLayer});
    const int cells = 100;  // 10 m by 16 m cells
    data->SetAlphamapResolution(cells, cells);
    engine::AlphamapBlock block = data->GetAlphamaps(0, 0, cells, cells);
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            // Tests the centre of each cell; the 10 and 16 must follow the terrain size divided by
            // cells. Whole cells are painted, so the patch covers x -70 to -10 and z 420 to 484,
            // slightly longer than the layout's 60 m square.
            float wx = terrainCorner.x + (static_cast<float>(x) + 0.5f) * 10.0f;
            float wz = terrainCorner.z + (static_cast<float>(y) + 0.5f) * 16.0f;
            bool pack = std::fabs(wx - layout.hardPackCentre.x) < layout.hardPackHalfSize &&
                        std::fabs(wz - layout.hardPackCentre.z) < layout.hardPackHalfSize;
            // The two layer weights add up to 1 in each cell.
            block.at(x, y, 0) = pack ? 0.0f : 1.0f;
            block.at(x, y, 1) = pack ? 1.0f : 0.0f;
        }
    }
    data->SetAlphamaps(0, 0, block);
    GameObject* ground = scene.CreateGameObject("Terrain");
    ground->layer = trackLayer;
    ground->transform()->SetPosition(terrainCorner);
    ground->AddComponent<engine::Terrain>()->terrainData = data;
    ground->AddComponent<engine::TerrainCollider>()->sharedMaterial = grass;
    ground->AddComponent<engine::TerrainRenderer>();

    // The road: one flat strip for drawing and for the wheels.
    auto roadMesh = engine::MeshGenerator::Ribbon(layout.centreLine, layout.roadWidth, {}, 0.1f, true);
    GameObject* road = Drawn(scene, "Road", roadMesh, Lit(Color{0.22f, 0.22f, 0.24f, 1}));
    // SkidMarks checks for this tag on the ground collider before adding its road effect.
    road->tag = "Road";
    road->layer = trackLayer;
    auto* roadCollider = road->AddComponent<engine::MeshCollider>();
    // The collider takes the drawn mesh's own triangles, so wheels meet the surface that is seen.
    roadCollider->SetTriangles(roadMesh->vertices(), roadMesh->triangles());
    roadCollider->sharedMaterial = asphalt;

    // Walls on the outside of the bends.
    GameObject* walls = scene.CreateGameObject("Walls");
    auto wallLook = Lit(Color{0.8f, 0.8f, 0.82f, 1});
    auto wallMesh = engine::MeshGenerator::Box({1, 1, 1});
    const auto& pts = layout.centreLine;
    // The layout keeps only the points, so the walk is repeated to get the wall flags. It must use
    // the same lengths as MakeLayout, or index i would name different segments in the two lists.
    Turtle walk = [] {
        Turtle open = Walk(0, 0);
        return Walk(open.p.z, open.p.x);
    }();
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        if (!walk.wallOutside[i]) continue;
        Vector3 a = pts[i], b = pts[i + 1];
        Vector3 along = (b - a).normalized();
        // Up crossed with the direction of travel points right: +x when travelling along +z. A
        // wallSide of -1 then puts the wall on the left, 2 m beyond the road's edge.
        Vector3 right = Vector3::Cross(Vector3::up(), along).normalized();
        Vector3 centre = (a + b) * 0.5f + right * (walk.wallSide[i] * (layout.roadWidth * 0.5f + 2.0f)) +
                         Vector3{0, 0.6f, 0};
        GameObject* w = Drawn(scene, "Wall", wallMesh, wallLook, walls);
        w->tag = "Wall";
        w->layer = trackLayer;
        w->transform()->SetPosition(centre);
        w->transform()->SetRotation(Quaternion::LookRotation(along));
        // The unit box is scaled to 1.2 m high, and its centre at 0.6 m stands it on height 0.
        // Outside a bend the pieces are further apart than the centre-line points, hence the extra
        // 0.3 m of length.
        w->transform()->SetLocalScale({0.6f, 1.2f, (b - a).magnitude() + 0.3f});
        w->AddComponent<engine::BoxCollider>()->sharedMaterial = wallMaterial;
    }

    // What each surface does to a wheel.
    TrackSurfaceOptions surfaces;
    surfaces.terrainLayers = data->terrainLayers();
    // Spelt as in grassLayer.name; the hard-pack layer is left off this list.
    surfaces.offRoadLayers = {"Grass"};
    surfaces.roadMaterials = {asphalt};
    AddTrackSurfaces(scene, surfaces);

    // A null name builds the track without a bike. An unknown one logs an error, and the track
    // stays usable.
    if (playerBike) {
        std::string name = std::string("PlayerVehicles/") + playerBike;
        if (GameObject* bikeTemplate = engine::Resources::LoadTemplate(name)) {
            GameObject* bike =
                scene.Instantiate(*bikeTemplate, layout.start, Quaternion::LookRotation(layout.startForward));
            bike->tag = "Player";
            // No race here: the bike rides as soon as the scene starts.
            if (auto* c = bike->GetComponent<VehicleController>()) c->SetControllable(true);
        } else {
            engine::Log::Error("TestTrack: no bike template '" + name + "'");
        }
    }
}

namespace {

// The variable exists so that its initialiser runs and registers the source; its value carries no
// result. The source returns false for other scene names and leaves the scene untouched.
const bool registered = [] {
    engine::SceneManager::AddSource([](const std::string& name, engine::Scene& scene) {
        if (name != kTestTrackScene) return false;
        BuildTestTrack(scene);
        return true;
    });
    return true;
}();

}  // namespace
