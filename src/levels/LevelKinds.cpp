/*
 * Fills a level object with what its kind needs and connects that to the level manager.
 * BuildLevelContent() picks one builder by the kind, then adds the yard props that any kind may
 * have. The cargo, checkpoint and race builders report success through a callback to
 * ParkingManager::finishx(), while the parking and trailer levels rest on a parking spot or bay.
 * What must not be there from the beginning is built inactive and handed to LevelStart through the
 * context.
 */
#include "levels/LevelKinds.h"

#include "levels/CountdownText.h"
#include "levels/LevelRivalDriver.h"
#include "levels/LevelVehicle.h"
#include "levels/LevelYard.h"
#include "levels/asdasd.h"
#include "levels/baslat.h"
#include "menu/MenuWidgets.h"
#include "world/WorldProps.h"

namespace levels {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {

// The trigger props are built at the top of the scene; a level keeps its own under it, so that
// they show and hide with the level.
void Adopt(engine::Component* c, GameObject& level) {
    if (c) c->transform()->SetParent(level.transform(), true);
}
void Adopt(GameObject* g, GameObject& level) {
    if (g) g->transform()->SetParent(level.transform(), true);
}

void BuildCargo(const LevelContext& c) {
    // The drop is told how many pieces to expect, from the same list that the loop below builds,
    // so the two numbers agree.
    kargo* drop = world::BuildCargoDrop(c.scene, c.def.drop.at, c.def.dropSize, c.def.drop.yaw,
                                        static_cast<int>(c.def.cargo.size()));
    Ref<ParkingManager> m = &c.manager;
    // The callback holds a Ref and looks the manager up when it runs, so it does nothing once the
    // manager is gone. The other callbacks here follow the same pattern.
    drop->finishx = [m] {
        if (ParkingManager* pm = m.get()) pm->finishx();
    };
    Adopt(drop, c.level);
    int n = 0;
    for (const Vector3& at : c.def.cargo)
        Adopt(world::BuildCargoPiece(c.scene, "Cargo" + std::to_string(++n), at), c.level);
}

void BuildTrailer(const LevelContext& c) {
    Trailer* trailer = world::BuildTrailer(c.scene, "Trailer", c.def.trailer.at, c.def.trailer.yaw);
    // The trailer is not adopted by the level object, so switching the level on or off does not
    // reach it. It is therefore hidden here and given to LevelStart as a companion; the level's
    // name in its own keeps trailers of different levels apart.
    trailer->gameObject()->name = c.level.name + "Trailer";
    trailer->gameObject()->SetActive(false);
    c.start.companions.emplace_back(trailer->gameObject());
    sistem* delivery =
        world::BuildDestination(c.scene, c.def.destination.at, c.def.destinationSize, c.def.destination.yaw);
    // The destination's place is an object of its own beside the delivery component, so both have
    // to be adopted.
    GameObject* place = delivery->hedefyeri.get();
    Adopt(delivery, c.level);
    Adopt(place, c.level);
    // The trailer must stand inside the destination; the check lives on the destination, so it
    // cannot pass before the destination shows.
    GameObject* check = c.scene.CreateGameObject("DeliveryCheck", place->transform());
    auto* spot = check->AddComponent<ParkingSpot>();
    // Size x is the width and size z the length, so {9, 3, 12} gives a spot 9 wide and 12 long.
    // The subject is the trailer, not the vehicle that tows it.
    spot->width = c.def.destinationSize.x;
    spot->length = c.def.destinationSize.z;
    spot->carWidth = 1.9f;
    spot->carLength = 3.6f;
    spot->maxAngle = 20;
    spot->subject = trailer->transform();
}

void BuildCheckpoints(const LevelContext& c) {
    std::vector<world::CheckpointPlace> places;
    for (const Placed& p : c.def.gates) places.push_back({p.at, p.yaw});
    CheckpointManager* chain = world::BuildCheckpointChain(c.scene, places, c.def.gateWidth);
    Ref<ParkingManager> m = &c.manager;
    chain->onLastCheckpoint = [m] {
        if (ParkingManager* pm = m.get()) pm->finishx();
    };
    Adopt(chain, c.level);
}

void BuildRace(const LevelContext& c) {
    Ref<ParkingManager> m = &c.manager;
    finishai* line = world::BuildFinishLine(c.scene, c.def.finish.at, c.def.finishWidth, c.def.finish.yaw);
    // The line sits below the finish's root object. The root is what gets adopted, so the line
    // stays together with whatever else hangs there.
    GameObject* finishRoot = line->transform()->parent()->gameObject();
    line->finishmenu = c.manager.finishMenu;
    line->failmenu = c.manager.failMenu;
    Ref<engine::Text> failTitle = c.panels.failTitle;
    line->onPlayerFirst = [m] {
        if (ParkingManager* pm = m.get()) pm->finishx();
    };
    line->onRivalFirst = [m, failTitle] {
        // The title is set before Fail(), so the fail panel already carries the right reason when
        // it comes up.
        if (engine::Text* t = failTitle.get()) t->text = "A RIVAL WON";
        if (ParkingManager* pm = m.get()) pm->Fail();
    };
    Adopt(finishRoot, c.level);

    // The rivals wait hidden on the grid until the countdown lets them go.
    std::vector<Ref<GameObject>> released;
    // These tables of pointers let the loop fill the finish line's ten separate fields by index.
    // Slot i of both must belong to the same rival.
    Ref<engine::Component>* drivers[5] = {&line->bir, &line->iki, &line->uc, &line->dort, &line->bes};
    Ref<carphysics::VehicleControl>* controls[5] = {&line->abir, &line->aiki, &line->auc, &line->adort,
                                                    &line->abes};
    for (size_t i = 0; i < c.def.rivals.size() && i < 5; ++i) {
        const Placed& p = c.def.rivals[i];
        // Placed 0.4 m above the catalogue position. The remainder keeps the look index within
        // kVehicleLooks, starting from look 1 for the first rival.
        VehicleController2017* rival = BuildLevelVehicle(c.scene, p.at + Vector3(0, 0.4f, 0),
                                                         static_cast<int>(i + 1) % kVehicleLooks, false);
        GameObject* go = rival->gameObject();
        go->name = "Rival" + std::to_string(i + 1);
        go->tag = "hgs";
        go->transform()->SetRotation(engine::Quaternion::Euler(0, p.yaw, 0));
        auto* driver = go->AddComponent<LevelRivalDriver>();
        driver->cruiseSpeed = i < c.def.rivalSpeeds.size() ? c.def.rivalSpeeds[i] : 50;
        // Straight on past the line, in the rival's own lane.
        const Vector3 along = engine::Quaternion::Euler(0, c.def.finish.yaw, 0) * Vector3(0, 0, 1);
        // The distance to the finish measured along its direction, whatever the sideways offset.
        // For the second rival, at z = -104 with the finish at 100, it is 204: the points lie at z
        // = -2 and z = 130, both at x = -6. The second lies 30 m past the finish, so the route
        // does not end on the line.
        const float reach = Vector3::Dot(c.def.finish.at - p.at, along);
        driver->line = {p.at + along * (reach * 0.5f), p.at + along * (reach + 30)};
        *drivers[i] = driver;
        *controls[i] = rival;
        Adopt(go, c.level);
        go->SetActive(false);
        released.emplace_back(go);
    }

    // The start: the countdown on the screen, and a barrier in front of the player until "GO!".
    LevelYard yard{c.scene};
    GameObject* barrier =
        yard.Box("StartBarrier", c.level.transform(), c.def.start + Vector3(0, 0.5f, 4), {8, 1, 0.5f},
                 LevelYard::Paint({0.9f, 0.2f, 0.15f, 1}), true, c.def.startYaw, "Wall");
    GameObject* countdown = c.scene.CreateGameObject("StartCountdown", c.level.transform());
    auto* count = countdown->AddComponent<baslat>();
    auto* label = countdown->AddComponent<CountdownText>();
    auto* gate = countdown->AddComponent<asdasd>();
    GameObject* steps[4];
    const char* names[4] = {"bir", "iki", "uc", "go"};
    for (int i = 0; i < 4; ++i) {
        steps[i] = c.scene.CreateGameObject(names[i], countdown->transform());
        steps[i]->SetActive(false);
    }
    // Both components get the same four step objects, so what one switches the other can see. The
    // steps begin inactive, in the order bir, iki, uc, go.
    count->bir = label->bir = steps[0];
    count->iki = label->iki = steps[1];
    count->uc = label->uc = steps[2];
    count->go = label->go = steps[3];
    count->arabalar = released;
    count->arabaSayisi = static_cast<int>(released.size());
    count->panel = c.panels.readyPanel;
    label->label = c.panels.countLabel;
    gate->sayi = c.panels.countLabel;
    gate->engel = barrier;
    // Left inactive after the wiring and handed over with the ready panel, so the countdown does
    // not run just because the level object is shown.
    countdown->SetActive(false);
    c.start.startWithLevel.emplace_back(countdown);
    c.start.startWithLevel.emplace_back(c.panels.readyPanel);
}

}  // namespace

void BuildLevelContent(const LevelContext& c) {
    LevelYard yard{c.scene};
    // There is no default case: a new LevelKind without a case of its own would get its props and
    // nothing else. The bay fields are used for Parking alone.
    switch (c.def.kind) {
        case LevelKind::Parking:
            yard.Bay(c.level.transform(), c.def.bay, c.def.bayYaw, c.def.bayWidth);
            break;
        case LevelKind::Cargo:
            BuildCargo(c);
            break;
        case LevelKind::Trailer:
            BuildTrailer(c);
            break;
        case LevelKind::Checkpoints:
            BuildCheckpoints(c);
            break;
        case LevelKind::Race:
            BuildRace(c);
            break;
    }
    for (const LevelProp& p : c.def.props) yard.Prop(c.level.transform(), p);
}

}  // namespace levels
