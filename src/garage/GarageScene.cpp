#include "garage/GarageScene.h"

#include "camera/MirrorReflection.h"
#include "camera/dikiz.h"
#include "car/CarBuilder.h"
#include "car/Car_Controller.h"
#include "garage/AdOffers.h"
#include "garage/BikeCustomisation.h"
#include "garage/CameraMove.h"
#include "garage/CarCustomisation.h"
#include "garage/DailyGift.h"
#include "garage/GarageShopScreen.h"
#include "garage/Paints.h"
#include "garage/T_Money.h"
#include "menu/MainMenu.h"
#include "menu/MainUtility.h"
#include "menu/MenuNavigator.h"
#include "menu/MenuScenes.h"
#include "menu/MenuWidgets.h"
#include "platform/assets/SceneFile.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "platform/store/Preferences.h"
#include "vehicle/BikeBuilder.h"
#include "vehicle/BikeRig.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/RiderMotion.h"

ENGINE_REGISTER_COMPONENT(garage::GarageVehicles)

namespace garage {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::TextAnchor;
using engine::Vector3;

namespace {

std::shared_ptr<engine::Material> Lit(Color c) {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
    m->SetColor(c);
    return m;
}

// A surface that shows its planar reflection over its own colour.
std::shared_ptr<engine::Material> Polished(Color c, float reflectivity) {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("FX/MirrorReflection"));
    m->SetColor(c);
    m->SetFloat("_Reflectivity", reflectivity);
    return m;
}

GameObject* Solid(engine::Scene& scene, const std::string& name, engine::Transform* parent,
                  std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> mat, Vector3 pos,
                  Vector3 scale) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->transform()->SetPosition(pos);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(mat));
    return go;
}

// The showroom: a dark floor, three walls, a ring of lamps over a turntable.
engine::Transform* BuildShowroom(engine::Scene& scene) {
    engine::RenderSettings::Reset();
    engine::RenderSettings::ambientLight = Color(0.36f, 0.37f, 0.40f, 1);
    engine::RenderSettings::fog = false;
    GameObject* room = scene.CreateGameObject("Showroom");
    auto box = engine::MeshGenerator::Box(Vector3::one());
    // A polished floor: it mirrors the walls, the lamps' stand and the turntable.
    GameObject* floor = Solid(scene, "Floor", room->transform(), engine::MeshGenerator::Plane(40, 40, 1, 1),
                              Polished(Color(0.16f, 0.17f, 0.19f, 1), 0.35f), {0, 0, 0}, {1, 1, 1});
    floor->layer = engine::Layers::NameToLayer("Water");
    floor->AddComponent<MirrorReflection>();
    auto wall = Lit(Color(0.55f, 0.57f, 0.60f, 1));
    Solid(scene, "Back Wall", room->transform(), box, wall, {0, 4, 9}, {30, 8, 0.3f});
    Solid(scene, "Left Wall", room->transform(), box, wall, {-9, 4, 0}, {0.3f, 8, 30});
    Solid(scene, "Right Wall", room->transform(), box, wall, {9, 4, 0}, {0.3f, 8, 30});
    Solid(scene, "Stripe", room->transform(), box, Lit(Color(1.0f, 0.70f, 0.10f, 1)), {0, 2.5f, 8.8f},
          {30, 0.25f, 0.1f});

    GameObject* sun = scene.CreateGameObject("Key Light");
    sun->transform()->SetRotation(Quaternion::Euler(50, -30, 0));
    sun->AddComponent<engine::Light>()->intensity = 1.0f;
    for (int i = 0; i < 3; ++i) {
        GameObject* lamp = scene.CreateGameObject("Lamp " + std::to_string(i + 1), room->transform());
        lamp->transform()->SetPosition({-4.0f + 4.0f * static_cast<float>(i), 5, 2});
        auto* light = lamp->AddComponent<engine::Light>();
        light->type = engine::LightType::Point;
        light->range = 12;
        light->intensity = 1.2f;
    }

    GameObject* table = Solid(scene, "Turntable", nullptr, engine::MeshGenerator::Cylinder(2.4f, 0.2f, 48),
                              Lit(Color(0.32f, 0.33f, 0.36f, 1)), {0, 0.1f, 0}, {1, 1, 1});
    table->AddComponent<rotate>()->axis = {0, 14, 0};
    // The table's top is a mirror too, so the bike stands on its own reflection. It is a disc of
    // its own (a round mirror looks the same turning or not): the table's children are the bike.
    GameObject* top =
        Solid(scene, "Turntable Top", room->transform(), engine::MeshGenerator::Cylinder(2.38f, 0.002f, 48),
              Polished(Color(0.22f, 0.23f, 0.26f, 1), 0.45f), {0, 0.201f, 0}, {1, 1, 1});
    top->layer = engine::Layers::NameToLayer("Water");
    auto* topMirror = top->AddComponent<MirrorReflection>();
    topMirror->m_TextureSize = 512;
    // Close to the surface, so the tyres meet their reflections.
    topMirror->m_ClipPlaneOffset = 0.005f;
    return table->transform();
}

// A bike for looking at: the same build as on the track, held still and silent.
void PlaceBike(engine::Scene& scene, engine::Transform* turntable, const BikeVariant& variant,
               int vehicleNumber) {
    for (engine::Transform* old : turntable->children()) engine::DestroyImmediate(old->gameObject());
    GameObject* bike = scene.CreateGameObject(variant.name, turntable);
    bike->transform()->SetLocalPosition({0, 0.1f, 0});  // on the table top
    BuildMotorbike(*bike, variant);
    BikePaint paint;
    AddCustomisation(*bike, vehicleNumber, &paint);
    // The colour controls paint this bike.
    if (auto* picker = scene.FindObjectOfType<ColorPicker>()) {
        picker->renk = paint.body;
        picker->mini = paint.tail;
        picker->son = nullptr;
    }
    if (auto* wheels = scene.FindObjectOfType<tekerboya>()) wheels->teker = paint.tyres;
    if (auto* body = bike->GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
    if (auto* controller = bike->GetComponent<Motorbike_Controller>()) {
        controller->SetEnabled(false);
        // Nothing burns nitro or brakes on the table.
        if (GameObject* flames = controller->nitroGroup.get()) flames->SetActive(false);
        if (GameObject* lights = controller->brakelightGroup.get()) lights->SetActive(false);
    }
    // Nothing carries the bike here, so its wheels keep the places they were built in.
    if (auto* rig = bike->GetComponent<BikeRig>()) rig->SetEnabled(false);
    for (auto* source : bike->GetComponentsInChildren<engine::AudioSource>(true)) source->SetEnabled(false);
    // The rider buttons show and hide whoever sits on the bike on the table.
    if (auto* rider = bike->GetComponentInChildren<RiderMotion>(true)) rider->gameObject()->tag = "dikiz";
}

// A car for looking at: built as for the race with the items the garage fitted, held still and
// silent.
void PlaceCar(engine::Scene& scene, engine::Transform* turntable, const CarVariant& variant,
              int vehicleNumber) {
    for (engine::Transform* old : turntable->children()) engine::DestroyImmediate(old->gameObject());
    GameObject* car = scene.CreateGameObject(variant.name, turntable);
    car->transform()->SetLocalPosition({0, 0.1f, 0});
    BuildCar(*car, variant);
    CarPaint paint;
    AddCarCustomisation(*car, variant, vehicleNumber, &paint);
    // The colour controls paint this car: the body, and the rims for the wheel paint.
    if (auto* picker = scene.FindObjectOfType<ColorPicker>()) {
        picker->renk = paint.body;
        picker->mini = picker->son = nullptr;
    }
    if (auto* wheels = scene.FindObjectOfType<tekerboya>()) wheels->teker = paint.rims;
    if (auto* body = car->GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
    if (auto* controller = car->GetComponent<Car_Controller>()) {
        controller->SetEnabled(false);
        // Nobody brakes on the table.
        if (GameObject* lights = controller->brakelightGroup.get()) lights->SetActive(false);
    }
    for (auto* source : car->GetComponentsInChildren<engine::AudioSource>(true)) source->SetEnabled(false);
}

// How the orbit camera frames the table: a car is three times as long as a bike, so it is seen
// from further off, and the look point sits a little low so the vehicle stands clear of the
// buttons under it.
struct Framing {
    float centreHeight, distance, minDistance, maxDistance;
};
constexpr Framing kBikeFraming{0.75f, 5.0f, 3.2f, 7.5f};
constexpr Framing kCarFraming{0.55f, 7.6f, 5.5f, 11.0f};

void FrameVehicle(engine::Scene& scene, bool car) {
    auto* orbit = scene.FindObjectOfType<CameraMove>();
    if (!orbit) return;
    const Framing& f = car ? kCarFraming : kBikeFraming;
    orbit->distance = f.distance;
    orbit->minDistance = f.minDistance;
    orbit->maxDistance = f.maxDistance;
    if (engine::Transform* centre = orbit->target.get()) centre->SetPosition({0, f.centreHeight, 0});
}

int VehicleCount() {
    return static_cast<int>(BikeVariants().size() + CarVariants().size());
}

}  // namespace

void GarageVehicles::Start() {
    vehicle_ = engine::Preferences::GetInt("TruckID");
    Show();
    RefreshLocks(*scene());
}

void GarageVehicles::Step(int direction) {
    int count = VehicleCount();
    vehicle_ = ((vehicle_ + direction) % count + count) % count;
    engine::Preferences::SetInt("TruckID", vehicle_);
    Show();
    RefreshLocks(*scene());
    // The new bike has a rider of its own.
    if (auto* riderButtons = GetComponent<dikiz>()) riderButtons->guncelle();
}

void GarageVehicles::Show() {
    // Vehicle numbers: the bikes first, then the cars.
    const auto& bikes = BikeVariants();
    if (vehicle_ < 0 || vehicle_ >= VehicleCount()) vehicle_ = 0;
    const auto index = static_cast<size_t>(vehicle_);
    const bool car = index >= bikes.size();
    const std::string& name = car ? CarVariants()[index - bikes.size()].name : bikes[index].name;
    if (engine::Text* t = nameLabel.get()) t->text = name;
    if (GameObject* row = riderButtons.get()) row->SetActive(!car);
    FrameVehicle(*scene(), car);
    if (engine::Transform* table = turntable.get()) {
        if (car)
            PlaceCar(*scene(), table, CarVariants()[index - bikes.size()], vehicle_);
        else
            PlaceBike(*scene(), table, bikes[index], vehicle_);
    }
}

void BuildGarageScene(engine::Scene& scene) {
    engine::Transform* turntable = BuildShowroom(scene);

    GameObject* cam = scene.CreateGameObject("Camera-4-Orbit");
    cam->tag = "MainCamera";
    cam->transform()->SetPositionAndRotation({0, 2.2f, -5}, Quaternion::Euler(15, 0, 0));
    cam->AddComponent<engine::Camera>()->fieldOfView = 50;
    cam->AddComponent<engine::AudioListener>();
    auto* orbit = cam->AddComponent<CameraMove>();
    GameObject* centre = scene.CreateGameObject("Orbit Centre");
    orbit->target = centre->transform();
    orbit->isGarage = true;
    orbit->xSpeed = 10;  // degrees per 50 pixels of finger
    orbit->ySpeed = 5;
    orbit->pinchSpeed = 0.2f;
    orbit->yMinLimit = 5;
    orbit->yMaxLimit = 40;
    orbit->newXValue = -25;
    orbit->canDrag = true;

    menu::MenuWidgets w{scene};
    GameObject* canvas = w.Canvas("GarageCanvas");

    GameObject* manager = scene.CreateGameObject("Manager");
    manager->tag = "Manager";
    manager->AddComponent<MainUtility>();
    auto* mainMenu = manager->AddComponent<MainMenu>();
    auto* nav = manager->AddComponent<menu::MenuNavigator>();
    manager->AddComponent<engine::AudioSource>()->playOnAwake = false;
    auto* wallet = manager->AddComponent<T_Money>();
    wallet->buyClip = engine::SoundSynth::CoinBlip();
    wallet->errorClip = engine::SoundSynth::ErrorBlip();
    manager->AddComponent<DragCamera>()->cm = orbit;
    Ref<MainMenu> mainMenuRef = mainMenu;

    GameObject* top = w.Placed("TopBar", canvas, {0.5f, 1}, {0, -100}, {menu::kContentWidth + 5, 64});
    engine::Button* back = w.Button("BackButton", top, {0, 0.5f}, {70, 0}, {140, 58}, "BACK", 26);
    back->onClick.AddListener([mainMenuRef] {
        if (MainMenu* m = mainMenuRef.get()) m->LoadLevel(menu::kMainMenuScene);
    });
    w.Label("Title", top, {0.5f, 0.5f}, {0, 0}, {400, 64}, 44, TextAnchor::MiddleCenter, "GARAGE",
            menu::kAccentColor);
    GameObject* plate = w.Placed("WalletPlate", top, {1, 0.5f}, {-150, 0}, {300, 56});
    w.Plate(plate);
    wallet->totalMoneyText =
        w.Label("Wallet", plate, {0.5f, 0.5f}, {0, 0}, {270, 50}, 30, TextAnchor::MiddleRight, "0 $");

    // The bike choice under the turntable.
    GameObject* chooser = w.Placed("VehicleChooser", canvas, {0.5f, 0}, {0, 150}, {460, 64});
    w.Plate(chooser);
    auto* vehicles = manager->AddComponent<GarageVehicles>();
    vehicles->turntable = turntable;
    vehicles->nameLabel =
        w.Label("Name", chooser, {0.5f, 0.5f}, {0, 0}, {300, 60}, 34, TextAnchor::MiddleCenter, "");
    Ref<GarageVehicles> vehiclesRef = vehicles;
    for (int dir : {-1, 1}) {
        engine::Button* b =
            w.Button(dir < 0 ? "PreviousVehicle" : "NextVehicle", chooser, {dir < 0 ? 0.0f : 1.0f, 0.5f},
                     {dir < 0 ? 34.0f : -34.0f, 0}, {60, 56}, dir < 0 ? "<" : ">", 32);
        b->onClick.AddListener([vehiclesRef, dir] {
            if (GarageVehicles* v = vehiclesRef.get()) v->Step(dir);
        });
    }

    // Show or hide the rider, to see the whole bike: in the top bar, clear of the bike.
    auto* rider = manager->AddComponent<dikiz>();
    Ref<dikiz> riderRef = rider;
    GameObject* riderRow = w.Placed("RiderButtons", top, {0, 0.5f}, {255, 0}, {220, 56});
    vehicles->riderButtons = riderRow;
    for (bool show : {true, false}) {
        engine::Button* b = w.Button(show ? "RiderOn" : "RiderOff", riderRow, {show ? 0.25f : 0.75f, 0.5f},
                                     {0, 0}, {104, 50}, show ? "RIDER" : "NO RIDER", 16);
        b->onClick.AddListener([riderRef, show] {
            if (dikiz* d = riderRef.get()) show ? d->ac() : d->kapat();
        });
    }

    // Bottom row: the daily gift, the rewarded video, and on to the race menu.
    GameObject* bottom = w.Placed("BottomBar", canvas, {0.5f, 0}, {0, 56}, {menu::kContentWidth, 76});
    engine::Button* gift = w.Button("GiftButton", bottom, {0, 0.5f}, {150, 0}, {300, 76}, "DAILY GIFT", 26);
    auto* daily = gift->gameObject()->AddComponent<DailyReward>();
    daily->button = gift;
    daily->parasistemi = wallet;
    daily->GiftTimer = w.Label("GiftTimer", bottom, {0, 0.5f}, {150, 56}, {300, 30}, 22,
                               TextAnchor::MiddleCenter, "", menu::kDimTextColor);
    auto* chime = gift->gameObject()->AddComponent<engine::AudioSource>();
    chime->clip = engine::SoundSynth::CoinBlip();
    chime->playOnAwake = false;
    daily->ses = chime;
    Ref<DailyReward> dailyRef = daily;
    gift->onClick.AddListener([dailyRef] {
        if (DailyReward* d = dailyRef.get()) d->GiftClick();
    });

    // The advertising components sit under one object (hidden when "ads" is 1); the banner takes
    // the strip above the top bar.
    GameObject* adverts = scene.CreateGameObject("Adverts");
    if (engine::Preferences::GetInt("ads") == 1) adverts->SetActive(false);
    adverts->AddComponent<banner>();
    auto* money = adverts->AddComponent<odullupara>();
    money->parasistem = wallet;
    Ref<odullupara> moneyRef = money;
    engine::Button* video =
        w.Button("VideoButton", bottom, {0.5f, 0.5f}, {0, 0}, {300, 76}, "WATCH: +500 $", 26);
    video->onClick.AddListener([moneyRef] {
        if (odullupara* o = moneyRef.get()) o->ac();
    });
    if (!adverts->activeSelf()) video->gameObject()->SetActive(false);

    engine::Button* race = w.Button("RaceButton", bottom, {1, 0.5f}, {-150, 0}, {300, 76}, "RACE", 34);
    if (engine::Image* face = race->GetComponent<engine::Image>()) face->color = {0.80f, 0.55f, 0.05f, 1};
    race->onClick.AddListener([mainMenuRef] {
        if (MainMenu* m = mainMenuRef.get()) m->LoadLevel(menu::kRaceMenuScene);
    });

    BuildGarageShop(w, canvas, manager, *wallet);
    // The free wheel paint, for a watched video.
    GameObject* paint = scene.FindPath("GarageCanvas/PAINTVariants");
    auto* freePaint = adverts->AddComponent<rewardedcolor>();
    freePaint->boyafree = scene.FindPath("GarageCanvas/PAINTVariants/FreeWheelPaint");
    freePaint->boyaeski = scene.FindPath("GarageCanvas/PAINTVariants/WheelPaint");
    Ref<rewardedcolor> freePaintRef = freePaint;
    // The offer sits in the paid row, so it goes when the free row has taken the row's place.
    GameObject* paidRow = freePaint->boyaeski.get();
    engine::Button* paintVideo =
        w.Button("FreeWheelsVideo", paidRow ? paidRow : paint, {0.5f, 0.5f}, {0, paidRow ? -90.0f : -120.0f},
                 {210, 44}, "WATCH: FREE WHEELS", 18);
    paintVideo->onClick.AddListener([freePaintRef] {
        if (rewardedcolor* o = freePaintRef.get()) o->ac();
    });
    if (!adverts->activeSelf()) paintVideo->gameObject()->SetActive(false);
    mainMenu->Loading = w.LoadingPanel(canvas);
    nav->firstSelected = race;
    nav->backButton = back;
}

namespace {
const bool g_registered = [] {
    engine::SceneFile::RegisterScene(kGarageScene, BuildGarageScene);
    return true;
}();
}  // namespace

}  // namespace garage
