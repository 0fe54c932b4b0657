/*
 * Assembles the props of the free-ride world, from signs and toll gates to the trailer, the
 * checkpoints and the number plate. A builder typically makes a root object, hangs drawn boxes and
 * texts under it through the local helpers, adds the component that gives the prop its behaviour
 * and fills in that component's references. Volumes that react to a vehicle come from TriggerBox.
 * Things that appear later, such as the destination or the finish banner, are built complete and
 * then switched off, with the component that needs them on another object. What is returned is for
 * the caller to wire further.
 */
#include "world/WorldProps.h"

#include <cmath>

#include "platform/audio/SoundSynth.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/render/TextMesh.h"

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace world {

namespace {

// Each call makes a new material, so builders keep the pointer and pass it to several boxes when
// these should share one.
std::shared_ptr<engine::Material> Paint(Color c, const char* shader = "Standard") {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find(shader));
    m->SetColor(c);
    return m;
}

// A drawn box (`solid`: with a collider) at `at` in its parent's frame.
GameObject* Box(engine::Scene& scene, const std::string& name, engine::Transform* parent, Vector3 at,
                Vector3 size, const std::shared_ptr<engine::Material>& material, bool solid = false) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(at);
    if (solid) go->AddComponent<engine::BoxCollider>()->size = size;
    go->AddComponent<engine::MeshFilter>()->sharedMesh = engine::MeshGenerator::Box(size);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    return go;
}

// Position and rotation are set in world space, also under a parent. To place the object in its
// parent's frame, the caller sets the local position afterwards.
GameObject* Root(engine::Scene& scene, const std::string& name, Vector3 at, float heading,
                 engine::Transform* parent = nullptr) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, heading, 0));
    return go;
}

engine::AudioSource* Sound(GameObject& go, std::shared_ptr<engine::AudioClip> clip) {
    auto* source = go.AddComponent<engine::AudioSource>();
    source->clip = std::move(clip);
    // Keeps the clip silent until a component plays it.
    source->playOnAwake = false;
    return source;
}

// A flat painted mark on the ground (a bay's outline) `size` big.
void GroundFrame(engine::Scene& scene, engine::Transform* parent, Vector3 size, Color c) {
    auto paint = Paint(c, "Unlit/Color");
    // The strips are 2 cm thick and centred at 0.06, so they span 0.05 to 0.07 above the parent's
    // origin. For a parent at y = 0 that is just over the road surface at 0.04, which would
    // otherwise bury them.
    const float t = 0.4f, y = 0.06f;
    Box(scene, "MarkNorth", parent, {0, y, size.z / 2}, {size.x, 0.02f, t}, paint);
    Box(scene, "MarkSouth", parent, {0, y, -size.z / 2}, {size.x, 0.02f, t}, paint);
    Box(scene, "MarkEast", parent, {size.x / 2, y, 0}, {t, 0.02f, size.z}, paint);
    Box(scene, "MarkWest", parent, {-size.x / 2, y, 0}, {t, 0.02f, size.z}, paint);
}

// At heading 0 the text reads for a viewer looking along the parent's +z; a text for the opposite
// side needs heading 180.
engine::TextMesh* Sign(engine::Scene& scene, const std::string& name, engine::Transform* parent, Vector3 at,
                       float heading, const std::string& text, float size, Color c = Color::white()) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalRotation(Quaternion::Euler(0, heading, 0));
    auto* t = go->AddComponent<engine::TextMesh>();
    t->text = text;
    t->characterSize = size;
    t->anchor = engine::TextAnchor::MiddleCenter;
    t->alignment = engine::TextAlignment::Center;
    t->color = c;
    return t;
}

}  // namespace

GameObject* SignBoard(engine::Scene& scene, const std::string& name, engine::Transform* parent, Vector3 at,
                      float heading, const std::string& text, float size, Color textColor, Color boardColor,
                      bool posts) {
    GameObject* sign = scene.CreateGameObject(name, parent);
    sign->transform()->SetLocalPosition(at);
    sign->transform()->SetLocalRotation(Quaternion::Euler(0, heading, 0));
    // The default font's letters stand 1.3 characterSize high and about 0.75 of that wide.
    const float letter = 1.3f * size;
    // Sizes the board to its text. "FUEL" at size 1.5 has letters 1.95 high, so the board is 1.95
    // * (4 * 0.75 + 0.8) = 7.41 wide and 2.93 high. The length is counted in bytes, so a letter
    // outside ASCII widens the board by more than one letter.
    const Vector3 board{letter * (0.75f * static_cast<float>(text.size()) + 0.8f), letter * 1.5f, 0.2f};
    Box(scene, "Board", sign->transform(), {}, board, Paint(boardColor));
    // Posts run from the middle of the board down to the parent's origin, so they reach the ground
    // only if the parent stands on it.
    if (posts)
        for (float side : {-1.0f, 1.0f})
            Box(scene, side < 0 ? "PostLeft" : "PostRight", sign->transform(),
                {side * board.x * 0.4f, -at.y / 2, 0}, {0.15f, at.y, 0.15f},
                Paint(Color{0.35f, 0.35f, 0.37f, 1}));
    // The board's faces are 0.1 from its middle, so both texts float 2 cm clear of them. The back
    // one is turned round to read from the other side.
    Sign(scene, "Front", sign->transform(), {0, 0, -0.12f}, 0, text, size, textColor);
    Sign(scene, "Back", sign->transform(), {0, 0, 0.12f}, 180, text, size, textColor);
    return sign;
}

GameObject* TriggerBox(engine::Scene& scene, const std::string& name, Vector3 centre, Vector3 size,
                       float heading, engine::Transform* parent) {
    GameObject* go = Root(scene, name, centre, heading, parent);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    // Lifts the volume by half its height, so `centre` is the middle of its base: a box 4 m high
    // placed at y = 0 covers 0 to 4.
    box->center = {0, size.y / 2, 0};
    return go;
}

// Makes only the volume, its component, its sound and a sign without posts; BuildTollGate adds the
// structure around it. The amount on the sign is fixed text and is not read from the sensor.
sensorhgs* AddTollSensor(engine::Scene& scene, const std::string& name, Vector3 centre, Vector3 sensorSize,
                         float heading, T_Money* wallet, float signHeight) {
    GameObject* gate = TriggerBox(scene, name, centre, sensorSize, heading);
    auto* sensor = gate->AddComponent<sensorhgs>();
    sensor->para = wallet;
    sensor->ses = Sound(*gate, engine::SoundSynth::CoinBlip());
    SignBoard(scene, "TollSign", gate->transform(), {0, signHeight, 0}, 0, "TOLL 150 $", 0.9f,
              Color{0.1f, 0.1f, 0.12f, 1}, Color{0.95f, 0.7f, 0.1f, 1}, false);
    return sensor;
}

sensorhgs* BuildTollGate(engine::Scene& scene, const std::string& name, Vector3 centre, Vector3 sensorSize,
                         float heading, T_Money* wallet) {
    // Sets the booths clear of the lane. With a sensor 8 m wide, half is 5.5, and a booth 2.2 m
    // wide starts at 4.4, which is 0.4 m outside the sensor's edge at 4.
    const float half = sensorSize.x / 2 + 1.5f, height = 5.5f;
    // The sign hangs at 6.8 m. Its board is about 1.76 m high, so its lower edge, near 5.92,
    // clears the canopy's top at 5.75.
    sensorhgs* sensor = AddTollSensor(scene, name, centre, sensorSize, heading, wallet, height + 1.3f);
    engine::Transform* gate = sensor->transform();
    auto concrete = Paint(Color{0.78f, 0.78f, 0.76f, 1});
    auto stripe = Paint(Color{0.95f, 0.7f, 0.1f, 1});
    for (float side : {-1.0f, 1.0f}) {
        // The booths are the gate's only solid parts. The posts have no collider, but up to 2.8 m
        // they stand inside the booths.
        Box(scene, side < 0 ? "BoothLeft" : "BoothRight", gate, {side * half, 1.4f, 0}, {2.2f, 2.8f, 3.2f},
            concrete, true);
        Box(scene, side < 0 ? "PostLeft" : "PostRight", gate, {side * half, height / 2, 0},
            {0.5f, height, 0.5f}, stripe);
    }
    Box(scene, "Canopy", gate, {0, height, 0}, {2 * half + 1, 0.5f, 4}, concrete);
    return sensor;
}

Zarn_FuelStation* BuildFuelStation(engine::Scene& scene, Vector3 centre, Vector3 size, float heading,
                                   GameObject* fuelMenu) {
    GameObject* pumps = TriggerBox(scene, "FuelPumps", centre, size, heading);
    auto* station = pumps->AddComponent<Zarn_FuelStation>();
    // May be null here: BuildFuelMenu needs the finished station for its buttons and fills the
    // field in itself.
    station->fuelmenu = fuelMenu;
    station->cash = Sound(*pumps, engine::SoundSynth::CoinBlip());
    if (fuelMenu) fuelMenu->SetActive(false);
    GroundFrame(scene, pumps->transform(), size, Color{0.95f, 0.95f, 0.95f, 1});
    SignBoard(scene, "FuelSign", pumps->transform(), {size.x / 2 + 2, 6, -size.z / 2}, 0, "FUEL", 1.5f,
              Color::white(), Color{0.9f, 0.25f, 0.1f, 1});
    return station;
}

GameObject* BuildFuelMenu(menu::MenuWidgets& w, GameObject* canvas, Zarn_FuelStation& station) {
    GameObject* panel = w.Placed("FuelMenu", canvas, {0.5f, 0}, {0, 150}, {620, 170});
    w.Plate(panel);
    w.Label("FuelTitle", panel, {0.5f, 1}, {0, -26}, {560, 36}, 26, engine::TextAnchor::MiddleCenter,
            "FUEL STATION");
    // Ties a button's name and caption to the station method it calls. The captions are plain
    // text, so a changed amount in one of those methods needs its caption changed too.
    struct Offer {
        const char* name;
        const char* caption;
        void (Zarn_FuelStation::*buy)();
    };
    const Offer offers[3] = {{"FuelBir", "20 L  100 $", &Zarn_FuelStation::bir},
                             {"FuelIki", "50 L  200 $", &Zarn_FuelStation::iki},
                             {"FuelUc", "100 L  400 $", &Zarn_FuelStation::uc}};
    // The listeners hold a Ref, so a click after the station is gone does nothing.
    engine::Ref<Zarn_FuelStation> target(&station);
    for (int i = 0; i < 3; ++i) {
        // The buttons sit at -200, 0 and 200. At 185 wide they leave gaps of 15 and end at 292.5,
        // inside the panel's half width of 310.
        engine::Button* b = w.Button(offers[i].name, panel, {0.5f, 0}, {-200.0f + 200.0f * i, 55}, {185, 70},
                                     offers[i].caption, 24);
        // `buy` is copied into the listener because the offers array ends with this function.
        b->onClick.AddListener([target, buy = offers[i].buy] {
            if (Zarn_FuelStation* s = target.get()) (s->*buy)();
        });
    }
    // Replaces any menu passed to BuildFuelStation. The panel is hidden only once its contents are
    // complete.
    station.fuelmenu = panel;
    panel->SetActive(false);
    return panel;
}

kargo* BuildCargoDrop(engine::Scene& scene, Vector3 centre, Vector3 size, float heading, int pieces) {
    GameObject* bay = TriggerBox(scene, "CargoDrop", centre, size, heading);
    auto* drop = bay->AddComponent<kargo>();
    drop->kargosayisi = pieces;
    GroundFrame(scene, bay->transform(), size, Color{1.0f, 0.78f, 0.15f, 1});
    SignBoard(scene, "CargoSign", bay->transform(), {0, 4, size.z / 2}, 180, "CARGO", 1.2f,
              Color{0.1f, 0.1f, 0.12f, 1}, Color{1, 0.78f, 0.15f, 1});
    return drop;
}

GameObject* BuildCargoPiece(engine::Scene& scene, const std::string& name, Vector3 at, float size) {
    GameObject* rock = scene.CreateGameObject(name);
    rock->tag = "kaya";
    // `at` is the point on the ground; half the size lifts the cube so that it rests on it. The
    // mass stays 120 whatever the size.
    rock->transform()->SetPosition(at + Vector3(0, size / 2, 0));
    rock->AddComponent<engine::Rigidbody>()->SetMass(120);
    rock->AddComponent<engine::BoxCollider>()->size = Vector3(size, size, size);
    rock->AddComponent<engine::MeshFilter>()->sharedMesh =
        engine::MeshGenerator::Box(Vector3(size, size, size));
    rock->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(Paint(Color{0.52f, 0.47f, 0.42f, 1}));
    return rock;
}

Trailer* BuildTrailer(engine::Scene& scene, const std::string& name, Vector3 at, float heading) {
    // The trailer has no parent for a reason: baglama on the hitch sends the coupling message to
    // the topmost object above it, and that must be the one carrying the Trailer component.
    GameObject* root = Root(scene, name, at, heading);
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->SetMass(600);
    // Low and a little ahead of the axle: some weight on the hitch, and in a hard bend the tyres
    // slide before the trailer could tip.
    body->SetCenterOfMass({0, 0.35f, 0.3f});
    // The bed: a flat box on a single axle, the drawbar reaching forward to the hitch.
    GameObject* bed = scene.CreateGameObject("Bed", root->transform());
    bed->transform()->SetLocalPosition({0, 0.85f, 0});
    // Only this box collides. BedShell below draws the same box at the same place, so a change of
    // size or position has to be made in both.
    bed->AddComponent<engine::BoxCollider>()->size = {1.9f, 0.5f, 3.6f};
    auto red = Paint(Color{0.75f, 0.16f, 0.12f, 1});
    auto dark = Paint(Color{0.1f, 0.1f, 0.11f, 1});
    Box(scene, "BedShell", root->transform(), {0, 0.85f, 0}, {1.9f, 0.5f, 3.6f}, red);
    Box(scene, "Load", root->transform(), {0, 1.45f, -0.2f}, {1.6f, 0.7f, 2.6f},
        Paint(Color{0.45f, 0.34f, 0.2f, 1}));
    // Spans z = 1.8 to 3.1, from the front edge of the bed to the attach point.
    Box(scene, "Drawbar", root->transform(), {0, 0.55f, 2.45f}, {0.14f, 0.12f, 1.3f}, dark);
    for (float side : {-1.0f, 1.0f}) {
        GameObject* w = scene.CreateGameObject(side < 0 ? "WheelLeft" : "WheelRight", root->transform());
        w->transform()->SetLocalPosition({side * 0.95f, 0.5f, -0.2f});
        auto* wc = w->AddComponent<engine::WheelCollider>();
        // Must match the drawn tyre below, which is 0.72 high and centred at 0.36, so that it just
        // touches the ground. That tyre is a separate box under the root and not a child of the
        // wheel.
        wc->radius = 0.36f;
        wc->suspensionDistance = 0.2f;
        wc->mass = 20;
        wc->suspensionSpring = engine::JointSpring{26000, 2600, 0.5f};
        wc->forwardFriction = engine::WheelFrictionCurve{0.4f, 1.4f, 0.8f, 1.1f, 1.0f};
        // Lower values than in the forward curve let the tyres give way sideways first, which
        // works together with the low centre of mass set above.
        wc->sidewaysFriction = engine::WheelFrictionCurve{0.2f, 1.1f, 0.5f, 0.9f, 1.0f};
        Box(scene, side < 0 ? "TyreLeft" : "TyreRight", root->transform(), {side * 1.05f, 0.36f, -0.2f},
            {0.24f, 0.72f, 0.72f}, dark);
    }
    // The hitch: its volume couples a tow ball that enters it.
    GameObject* hitch = TriggerBox(scene, "Hitch", {}, {1.0f, 1.0f, 0.8f}, 0, root->transform());
    // Set after TriggerBox, which places its object in world coordinates. The volume is 1 m high
    // and starts at 0.1, so its middle is at 0.6, close to the attach point's 0.55.
    hitch->transform()->SetLocalPosition({0, 0.1f, 3.1f});
    hitch->AddComponent<baglama>();
    GameObject* point = scene.CreateGameObject("AttachPoint", root->transform());
    point->transform()->SetLocalPosition({0, 0.55f, 3.1f});
    point->AddComponent<TrailerAttachPoint>();
    auto* trailer = root->AddComponent<Trailer>();
    trailer->attachPoint = point->GetComponent<TrailerAttachPoint>();
    trailer->rigid = body;
    return trailer;
}

// The ball has to be a child of the vehicle, because the hitch's baglama looks for VehicleControl
// among the parents of what enters it. The ball carries baglama too, as the hitch ignores anything
// without it. towHitch is read once, so a later change does not move the ball.
GameObject* AddTowBall(carphysics::VehicleControl& vehicle) {
    engine::Scene& scene = *vehicle.scene();
    GameObject* ball = scene.CreateGameObject("TowBall", vehicle.transform());
    ball->transform()->SetLocalPosition(vehicle.towHitch);
    auto* box = ball->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {0.3f, 0.3f, 0.3f};
    ball->AddComponent<baglama>();
    Box(scene, "TowBallMesh", ball->transform(), {}, {0.12f, 0.12f, 0.3f},
        Paint(Color{0.1f, 0.1f, 0.11f, 1}));
    return ball;
}

sistem* BuildDestination(engine::Scene& scene, Vector3 centre, Vector3 size, float heading) {
    // The component lives on its own object because the destination is switched off below: on an
    // inactive object its Update would not run, and the destination would never be shown.
    GameObject* holder = scene.CreateGameObject("DeliverySystem");
    auto* system = holder->AddComponent<sistem>();
    GameObject* place = Root(scene, "Destination", centre, heading);
    GroundFrame(scene, place->transform(), size, Color{0.2f, 0.9f, 0.3f, 1});
    auto green = Paint(Color{0.2f, 0.9f, 0.3f, 1}, "Unlit/Color");
    // Centred at 6 and 12 m high, the beacon stands on the ground.
    Box(scene, "Beacon", place->transform(), {0, 6, 0}, {0.6f, 12, 0.6f}, green);
    SignBoard(scene, "DestinationSign", place->transform(), {0, 13, 0}, 0, "DELIVER HERE", 1.5f,
              Color::white(), Color{0.15f, 0.6f, 0.25f, 1});
    place->SetActive(false);
    system->hedefyeri = place;
    return system;
}

FlashLight* AddFlashLight(GameObject& vehicle, float roofHeight) {
    engine::Scene& scene = *vehicle.scene();
    auto* light = vehicle.AddComponent<FlashLight>();
    // The outer object is a plain pivot and the chevron inside it carries the tilt, so the arrow
    // can be turned about y without losing that tilt.
    GameObject* arrow = scene.CreateGameObject("DirectionArrow", vehicle.transform());
    arrow->transform()->SetLocalPosition({0, roofHeight, 0});
    // A chevron tipped up towards the chase camera behind the car, so its point reads from there.
    GameObject* chevron = scene.CreateGameObject("Chevron", arrow->transform());
    chevron->transform()->SetLocalRotation(Quaternion::Euler(-25, 0, 0));
    auto amber = Paint(Color{1.0f, 0.78f, 0.15f, 1}, "Unlit/Color");
    Box(scene, "Shaft", chevron->transform(), {0, 0, -0.35f}, {0.28f, 0.12f, 1.0f}, amber);
    for (float side : {-1.0f, 1.0f}) {
        // Each bar is turned 45 degrees inwards. Half its length is 0.425, which brings its front
        // end to about the centre line near z = 0.52, where the two bars form the point.
        GameObject* bar = Box(scene, side < 0 ? "HeadLeft" : "HeadRight", chevron->transform(),
                              {side * 0.26f, 0, 0.22f}, {0.26f, 0.12f, 0.85f}, amber);
        bar->transform()->SetLocalRotation(Quaternion::Euler(0, -side * 45, 0));
    }
    arrow->SetActive(false);
    light->arrow = arrow;
    return light;
}

// The order of `places` is the order of the chain. An empty list gives a manager without
// checkpoints.
CheckpointManager* BuildCheckpointChain(engine::Scene& scene, const std::vector<CheckpointPlace>& places,
                                        float width) {
    GameObject* chain = scene.CreateGameObject("CheckpointChain");
    auto* manager = chain->AddComponent<CheckpointManager>();
    auto cyan = Paint(Color{0.15f, 0.8f, 1.0f, 1}, "Unlit/Color");
    int n = 0;
    for (const CheckpointPlace& p : places) {
        // Names and signs count from 1 while the manager's list counts from 0: Checkpoint1 is
        // checkpoints[0].
        const std::string name = "Checkpoint" + std::to_string(++n);
        GameObject* gate = TriggerBox(scene, name, p.centre, {width, 4, 2}, p.heading, chain->transform());
        gate->transform()->SetPositionAndRotation(p.centre, Quaternion::Euler(0, p.heading, 0));
        gate->AddComponent<ChainCheckpoint>()->manager = manager;
        // The poles stand on the ends of the trigger's width, so the volume fills the gap between
        // them. They have no collider and do not stop a car.
        for (float side : {-1.0f, 1.0f})
            Box(scene, side < 0 ? "PoleLeft" : "PoleRight", gate->transform(), {side * width / 2, 2.5f, 0},
                {0.4f, 5, 0.4f}, cyan);
        Box(scene, "Banner", gate->transform(), {0, 5, 0}, {width + 0.4f, 0.5f, 0.3f}, cyan);
        Sign(scene, "Number", gate->transform(), {0, 6, -0.3f}, 0, std::to_string(n), 2.5f,
             Color{0.15f, 0.8f, 1, 1});
        manager->checkpoints.emplace_back(gate);
    }
    return manager;
}

finishai* BuildFinishLine(engine::Scene& scene, Vector3 centre, float width, float heading,
                          float revealDistance) {
    GameObject* root = Root(scene, "FinishLine", centre, heading);
    // The visible parts hang under the banner and the two trigger volumes under the root, so
    // hiding the banner leaves the triggers working.
    GameObject* banner = scene.CreateGameObject("FinishBanner", root->transform());
    auto chequer = Paint(Color::white(), "Unlit/Color");
    auto dark = Paint(Color{0.08f, 0.08f, 0.08f, 1}, "Unlit/Color");
    for (float side : {-1.0f, 1.0f})
        Box(scene, side < 0 ? "PostLeft" : "PostRight", banner->transform(), {side * width / 2, 3, 0},
            {0.4f, 6, 0.4f}, dark);
    Box(scene, "Banner", banner->transform(), {0, 6, 0}, {width, 1, 0.3f}, chequer);
    Sign(scene, "FinishText", banner->transform(), {0, 6, -0.2f}, 0, "FINISH", 2.4f,
         Color{0.08f, 0.08f, 0.08f, 1});
    Box(scene, "Line", banner->transform(), {0, 0.05f, 0}, {width, 0.02f, 0.8f}, chequer);
    banner->SetActive(false);
    GameObject* reveal =
        TriggerBox(scene, "FinishReveal", {}, {width, 5, revealDistance}, 0, root->transform());
    reveal->transform()->SetLocalPosition({0, 0, -revealDistance / 2 - 1});
    reveal->AddComponent<aktifet>()->finishyeri = banner;
    GameObject* line = TriggerBox(scene, "FinishSensor", {}, {width, 5, 1}, 0, root->transform());
    // TriggerBox put the sensor at the world's origin; a local position of zero brings it onto the
    // finish line.
    line->transform()->SetLocalPosition({0, 0, 0});
    auto* decide = line->AddComponent<finishai>();
    decide->sensor = line;
    return decide;
}

void BuildParkedCar(engine::Scene& scene, GameObject& root) {
    auto paint = Paint(Color{0.85f, 0.85f, 0.82f, 1});
    // Body and cabin are both solid but get no rigid body here, so OwnerOf names each box's own
    // object unless the root has a body. The body spans 0.3 to 1.1 m, and the cabin starts at
    // 1.075, slightly sunk into it.
    Box(scene, "Body", root.transform(), {0, 0.7f, 0}, {1.8f, 0.8f, 4.3f}, paint, true);
    Box(scene, "Cabin", root.transform(), {0, 1.35f, -0.2f}, {1.55f, 0.55f, 2.2f},
        Paint(Color{0.15f, 0.2f, 0.26f, 1}), true);
}

garajad* AddNumberPlate(GameObject& vehicle, Vector3 rear) {
    engine::Scene& scene = *vehicle.scene();
    GameObject* plate = scene.CreateGameObject("NumberPlate", vehicle.transform());
    plate->transform()->SetLocalPosition(rear);
    // Read from behind the car, looking along its forward: the plate keeps the car's axes.
    Box(scene, "PlateBoard", plate->transform(), {0, 0, 0.01f}, {0.56f, 0.16f, 0.01f},
        Paint(Color{0.96f, 0.96f, 0.92f, 1}, "Unlit/Color"));
    // Starts empty because plakacek writes the stored plate into it every frame. The text lies at
    // z = 0 and the board's near face at 0.005, so the letters stand 5 mm in front for a viewer
    // behind the car.
    engine::TextMesh* number = Sign(scene, "PlateText", plate->transform(), {0, 0.01f, 0}, 0, "", 0.085f,
                                    Color{0.05f, 0.05f, 0.1f, 1});
    // The garage's name on the plate's frame, a dark strip under the board.
    Box(scene, "PlateFrame", plate->transform(), {0, -0.105f, 0.01f}, {0.56f, 0.05f, 0.01f},
        Paint(Color{0.08f, 0.08f, 0.09f, 1}, "Unlit/Color"));
    engine::TextMesh* garage =
        Sign(scene, "GarageText", plate->transform(), {0, -0.105f, 0}, 0, "", 0.03f, Color::white());
    plate->AddComponent<plakacek>()->plaka = number;
    // Shows the stored garage name at once, but its input field is still unset. Until the caller
    // fills in yazi, SaveUsername stores nothing; the on-screen label asd is likewise left to the
    // caller.
    auto* name = plate->AddComponent<garajad>();
    name->plaka = garage;
    return name;
}

}  // namespace world
