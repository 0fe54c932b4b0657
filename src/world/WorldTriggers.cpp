#include "world/WorldTriggers.h"

#include <array>

#include "platform/render/TextMesh.h"
#include "platform/store/Preferences.h"
#include "world/DelayedSpawns.h"
#include "world/WorldProps.h"

ENGINE_REGISTER_COMPONENT(world::WorldNotice)

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Vector3;

namespace world {

namespace {

// The plate panel: the plate text and the garage name typed and saved.
void BuildPlatePanel(const WorldTriggerSetup& s, garajad& name, garajad& sign) {
    menu::MenuWidgets& w = s.widgets;
    GameObject* panel = w.Placed("PlatePanel", s.canvas, {0.5f, 0.5f}, {0, 0}, {560, 300});
    w.Plate(panel);
    w.Label("PlateTitle", panel, {0.5f, 1}, {0, -30}, {500, 40}, 28, TextAnchor::MiddleCenter,
            "NUMBER PLATE");
    engine::InputField* plateField =
        w.InputField("PlateInput", panel, {0.5f, 1}, {-70, -95}, {340, 56}, static_cast<int>(kPlateLetters));
    engine::Button* savePlate = w.Button("PlateSave", panel, {0.5f, 1}, {185, -95}, {130, 56}, "SAVE", 24);
    w.Label("GarageTitle", panel, {0.5f, 1}, {0, -150}, {500, 34}, 22, TextAnchor::MiddleCenter,
            "GARAGE NAME", menu::kDimTextColor);
    engine::InputField* nameField = w.InputField("GarageInput", panel, {0.5f, 1}, {-70, -205}, {340, 56},
                                                 static_cast<int>(kGarageNameLetters));
    engine::Button* saveName = w.Button("GarageSave", panel, {0.5f, 1}, {185, -205}, {130, 56}, "SAVE", 24);
    engine::Button* close = w.Button("PlateClose", panel, {0.5f, 0}, {0, 20}, {160, 44}, "CLOSE", 22);
    auto* plate = panel->AddComponent<plakasistem>();
    plate->yazi = plateField;
    name.yazi = nameField;
    sign.yazi = nameField;
    engine::Ref<plakasistem> plateRef(plate);
    engine::Ref<garajad> nameRef(&name);
    engine::Ref<GameObject> panelRef(panel);
    savePlate->onClick.AddListener([plateRef] {
        if (plakasistem* p = plateRef.get()) p->SaveUsername();
    });
    saveName->onClick.AddListener([nameRef] {
        if (garajad* g = nameRef.get()) g->SaveUsername();
    });
    close->onClick.AddListener([panelRef] {
        if (GameObject* p = panelRef.get()) p->SetActive(false);
    });
    panel->SetActive(false);
    engine::Button* open = w.Button("PlateButton", s.canvas, {0, 1}, {90, -140}, {150, 44}, "PLATE", 22);
    open->onClick.AddListener([panelRef, plateField = engine::Ref<engine::InputField>(plateField),
                               nameField = engine::Ref<engine::InputField>(nameField)] {
        GameObject* p = panelRef.get();
        if (!p) return;
        p->SetActive(!p->activeSelf());
        // The fields open with what is stored.
        if (engine::InputField* f = plateField.get())
            f->SetTextWithoutNotify(PlateText(engine::Preferences::GetString(kPlateKey), kPlateLetters));
        if (engine::InputField* f = nameField.get())
            f->SetTextWithoutNotify(
                PlateText(engine::Preferences::GetString(kGarageNameKey), kGarageNameLetters));
    });
}

}  // namespace

void WorldNotice::Show(const std::string& text) {
    engine::Text* t = label.get();
    if (!t) return;
    t->text = text;
    t->gameObject()->SetActive(true);
    engine::Ref<engine::Text> shown(t);
    Invoke(
        "WorldNoticeHide",
        [shown, text] {
            if (engine::Text* l = shown.get(); l && l->text == text) l->gameObject()->SetActive(false);
        },
        seconds);
}

void PlaceWorldTriggers(const WorldTriggerSetup& s) {
    engine::Scene& scene = s.scene;
    const FreeRideMap& map = s.map;
    GameObject* root = scene.CreateGameObject("WorldTriggers");
    auto* notice = root->AddComponent<WorldNotice>();
    notice->label = s.widgets.Label("WorldNotice", s.canvas, {0.5f, 0.5f}, {0, 170}, {900, 60}, 40,
                                    TextAnchor::MiddleCenter, "", menu::kAccentColor);
    notice->label->gameObject()->SetActive(false);
    engine::Ref<WorldNotice> news(notice);

    // The gates' booths and canopies are the map's; the sensors and their signs are ours.
    int n = 0;
    for (const MapTollGate& g : map.tollGates)
        AddTollSensor(scene, "TollSensor" + std::to_string(++n), g.sensor.centre, g.sensor.size,
                      g.sensor.heading, s.wallet, 7.9f);

    // The station sells up to 100 litres at once: the car's tank takes them.
    s.car.fuelTankCapacity = 100;
    Zarn_FuelStation* station =
        BuildFuelStation(scene, map.fuelPumps.centre, map.fuelPumps.size, map.fuelPumps.heading, nullptr);
    BuildFuelMenu(s.widgets, s.canvas, *station);

    // The trailer waits in one of the lorry park's bays, drawn at random a moment after the start.
    Trailer* trailer = BuildTrailer(scene, "Trailer", map.trailerStart.position, map.trailerStart.heading);
    GameObject* park = scene.CreateGameObject("TrailerParkBays");
    auto* delayed = park->AddComponent<geciktirpark>();
    for (float dx : {-20.0f, 0.0f, 20.0f}) {
        GameObject* bay = scene.CreateGameObject("TrailerBay", park->transform());
        bay->transform()->SetPositionAndRotation(map.trailerStart.position + Vector3(dx, 0, 0),
                                                 engine::Quaternion::Euler(0, map.trailerStart.heading, 0));
        delayed->Spawnyerler.emplace_back(bay->transform());
    }
    delayed->Vehicle = trailer->transform();
    const MapArea& lorryPark = map.trailerParking;
    GameObject* parkSign = SignBoard(scene, "TrailerParkSign", nullptr,
                                     lorryPark.centre + Vector3(0, 4, lorryPark.size.z / 2 - 2), 0,
                                     "TRAILER PARK", 1.2f, Color{0.1f, 0.1f, 0.12f, 1}, menu::kAccentColor);
    parkSign->SetActive(false);
    delayed->parkyer = parkSign;
    AddTowBall(s.car);

    FlashLight* light = AddFlashLight(*s.car.gameObject());
    const MapArea& depot = map.trailerDestination;
    sistem* delivery = BuildDestination(scene, depot.centre, depot.size, depot.heading);
    engine::Ref<FlashLight> lightRef(light);
    engine::Ref<engine::GameObject> destination(delivery->hedefyeri);
    delivery->onDestination = [lightRef, destination, news] {
        if (FlashLight* l = lightRef.get(); l && destination) {
            l->tTarget = destination->transform();
            l->isActive = true;
        }
        if (WorldNotice* w = news.get()) w->Show("TRAILER COUPLED: TAKE IT TO THE DEPOT");
    };

    // The quarry's lorry has tipped its rocks beside the building site, clear of the country road
    // past its open side; three of them are wanted in the bay, pushed in by car.
    const MapArea& bay = map.cargoDrop;
    for (int i = 0; i < 6; ++i) {
        const int column = i % 3, row = i / 3;
        BuildCargoPiece(scene, "Rock" + std::to_string(i + 1),
                        bay.centre + Vector3(-bay.size.x / 2 - 8 - static_cast<float>(column) * 4, 0,
                                             static_cast<float>(row) * 5 - 4));
    }
    kargo* drop = BuildCargoDrop(scene, bay.centre, bay.size, bay.heading, 3);
    drop->finishx = [news] {
        if (WorldNotice* w = news.get()) w->Show("CARGO DELIVERED");
    };

    // A tour of the town, from the avenue north of the start round the outer streets.
    const std::vector<CheckpointPlace> tour = {
        {{3, 0, 40}, 0},      {{3, 0, 130}, 0},     {{90, 0, 180}, 90}, {{180, 0, 90}, 180},
        {{180, 0, -90}, 180}, {{90, 0, -180}, 270}, {{3, 0, -110}, 0}};
    CheckpointManager* checkpoints = BuildCheckpointChain(scene, tour, 11);
    checkpoints->onLastCheckpoint = [news] {
        if (WorldNotice* w = news.get()) w->Show("TOWN TOUR COMPLETE");
    };

    // A car that turns up in a bay of the harbour car park a moment after the start.
    GameObject* parked = scene.CreateGameObject("ParkedCarTemplate");
    BuildParkedCar(scene, *parked);
    parked->SetActive(false);
    auto* arrival = root->AddComponent<gecikme>();
    arrival->Vehicle.emplace_back(parked);
    const MapArea& carPark = map.harbourParking;
    for (int bayIndex : {3, 8, 12, 17}) {
        // The car park's bays are 5 m wide in two rows; these are in the southern row, nose north.
        const float x = carPark.centre.x - carPark.size.x / 2 + (static_cast<float>(bayIndex) + 0.5f) * 5;
        GameObject* bay = scene.CreateGameObject("HarbourBay", root->transform());
        bay->transform()->SetPosition({x, 0, carPark.centre.z - carPark.size.z / 4});
        arrival->Spawnyerler.emplace_back(bay->transform());
    }

    // The plate on the car, the garage name on it and over the garage's door.
    garajad* plateName = AddNumberPlate(*s.car.gameObject(), {0, 0.62f, -2.12f});
    GameObject* signObject = scene.CreateGameObject("GarageSign");
    // The sign faces the avenue: its text reads looking the other way.
    signObject->transform()->SetPositionAndRotation(
        map.garageSign.position, engine::Quaternion::Euler(0, map.garageSign.heading + 180, 0));
    auto* signMesh = signObject->AddComponent<engine::TextMesh>();
    signMesh->characterSize = 1.6f;
    signMesh->anchor = TextAnchor::MiddleCenter;
    signMesh->alignment = engine::TextAlignment::Center;
    signMesh->color = Color{0.12f, 0.12f, 0.14f, 1};  // on the map's white board
    auto* signName = signObject->AddComponent<garajad>();
    signName->plaka = signMesh;
    plateName->asd = s.widgets.Label("GarageName", s.canvas, {0, 1}, {170, -190}, {300, 30}, 20,
                                     TextAnchor::MiddleLeft, "", menu::kDimTextColor);
    BuildPlatePanel(s, *plateName, *signName);
}

}  // namespace world
