// The world's triggers on a small headless stage: vehicles (bodies of two colliders, tagged as the
// scenes tag them) glide through the trigger volumes and the wallet, menus, counters, plates and
// checkpoints answer as the player would see them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "garage/Wallet.h"
#include "platform/audio/SoundSynth.h"
#include "platform/carphysics/FreeRideCarController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Preferences.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "world/DelayedSpawns.h"
#include "world/WorldProps.h"

namespace {

using engine::GameObject;
using engine::Preferences;
using engine::Vector3;

// Each test gets its own headless world, but the preference store is reached through static calls,
// so it outlives a test and has to be emptied around it.
struct WorldTriggers : ::testing::Test {
    testing_support::HeadlessWorld world;

    // Clearing beforehand protects a test from values that something else left in the store;
    // clearing afterwards keeps its own balance, plate or flags from reaching the next one.
    void SetUp() override { Preferences::DeleteAll(); }
    void TearDown() override { Preferences::DeleteAll(); }

    // A vehicle that floats at `at` (no gravity, no wheels): a box body and a cabin, as real
    // vehicles are made of several colliders; its controller takes fuel and brakes.
    FreeRideCarController* Vehicle(const std::string& name, const std::string& tag, Vector3 at) {
        GameObject* root = world.Create(name);
        root->tag = tag;
        root->transform()->SetPosition(at);
        auto* body = root->AddComponent<engine::Rigidbody>();
        // With no gravity and no wheels, nothing but the velocity set by Glide is meant to move
        // the body, so positions can be worked out as speed times time.
        body->SetUseGravity(false);
        GameObject* hull = world.Create("Hull", root->transform());
        // The hull spans y 0.3 to 1.1 and z -2 to 2 around the root, and the cabin sits on top
        // from 1.1 to 1.6. The nose is therefore 2 m ahead of the position a test gives.
        hull->transform()->SetLocalPosition({0, 0.7f, 0});
        hull->AddComponent<engine::BoxCollider>()->size = {1.8f, 0.8f, 4};
        GameObject* cabin = world.Create("Cabin", root->transform());
        cabin->transform()->SetLocalPosition({0, 1.35f, -0.3f});
        cabin->AddComponent<engine::BoxCollider>()->size = {1.5f, 0.5f, 2};
        auto* car = root->AddComponent<FreeRideCarController>();
        car->fuelTankCapacity = 200;
        // Starting at 10 of 200 leaves room for 190, so the fuel bought in the station test (100 +
        // 50 + 20) is never cut off by the tank's capacity.
        car->fuelTank = 10;
        return car;
    }
    // Glides `car` north at `speed` m/s for `seconds`.
    void Glide(FreeRideCarController* car, float seconds, float speed = 10) {
        // The distance is speed times seconds: 2 s at the default 10 m/s takes a car from z = -10
        // to about z = 10. The velocity is zeroed afterwards so that later frames don't carry the
        // car on.
        car->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, speed});
        world.Seconds(seconds);
        car->GetComponent<engine::Rigidbody>()->SetVelocity({});
    }
    T_Money* Wallet(int balance) {
        // The balance is stored before the component exists, so it is already there whenever the
        // wallet first reads it.
        Preferences::SetInt(garage::kWalletKey, balance);
        return world.Create("Manager")->AddComponent<T_Money>();
    }
    // Reads the store and not the wallet component, so a test sees what was really saved.
    int Balance() const { return Preferences::GetInt(garage::kWalletKey); }
};

TEST_F(WorldTriggers, TheTollCharges150OncePerPassAndBeepsEvenWhenTheWalletIsShort) {
    struct Case {
        // The price is 150: 1000 leaves 850, exactly 150 leaves 0, and 149 is one short and stays
        // untouched.
        int balance, left;
    } cases[] = {{1000, 850}, {150, 0}, {149, 149}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        // A fresh scene per case removes the previous car and gate. The store is not part of the
        // scene, so Wallet has to overwrite the balance each time.
        world.engine().NewScene("Toll");
        T_Money* wallet = Wallet(c.balance);
        sensorhgs* gate = world::BuildTollGate(world.scene(), "Gate", {0, 0, 0}, {16, 4, 4}, 0, wallet);
        // A long sound, so that it still plays when the car is through.
        gate->ses->clip = engine::SoundSynth::AmbientLoop();
        gate->ses->loop = true;
        FreeRideCarController* car = Vehicle("Car", "Player", {0, 0, -10});
        world.Frames(2);
        EXPECT_FALSE(gate->ses->isPlaying());
        Glide(car, 2);
        EXPECT_GT(car->transform()->position().z, 6) << "the car went through";
        // Both the hull and the cabin pass through the volume. A charge per collider would leave
        // 700 of the first 1000, so 850 proves one charge per vehicle.
        EXPECT_EQ(Balance(), c.left);
        // Checked in the 149 case too: the beep tells of a passing player, not of a successful
        // payment.
        EXPECT_TRUE(gate->ses->isPlaying());
    }
}

TEST_F(WorldTriggers, OnlyThePlayerPaysTheToll) {
    world::BuildTollGate(world.scene(), "Gate", {}, {16, 4, 4}, 0, Wallet(1000));
    // Same start and same glide as in the paying test; only the tag differs, so the tag alone
    // decides who pays.
    FreeRideCarController* traffic = Vehicle("Traffic", "Untagged", {0, 0, -10});
    world.Frames(2);
    Glide(traffic, 2);
    EXPECT_EQ(Balance(), 1000);
}

// Sets up a finish line with five rivals. The index i means the same rival in `rivals`, in
// `drivers` and in the line's own slots, which the checks rely on.
struct FinishRace : WorldTriggers {
    finishai* line = nullptr;
    GameObject *fail = nullptr, *finish = nullptr;
    std::vector<FreeRideCarController*> rivals;
    std::vector<engine::Component*> drivers;
    int playerFirst = 0, rivalFirst = 0;

    void Build() {
        line = world::BuildFinishLine(world.scene(), {0, 0, 0}, 30, 0);
        fail = world.Create("FailMenu");
        finish = world.Create("FinishMenu");
        // Both menus start hidden, so one that is active later can only have been opened by the
        // race's outcome.
        fail->SetActive(false);
        finish->SetActive(false);
        line->failmenu = fail;
        line->finishmenu = finish;
        line->onPlayerFirst = [this] { ++playerFirst; };
        line->onRivalFirst = [this] { ++rivalFirst; };
        // The line keeps its drivers and cars in separately named fields. These arrays of pointers
        // let one loop fill them in pairs, so that driver i always belongs to car i.
        engine::Ref<engine::Component>* driverRefs[] = {&line->bir, &line->iki, &line->uc, &line->dort,
                                                        &line->bes};
        engine::Ref<carphysics::VehicleControl>* carRefs[] = {&line->abir, &line->aiki, &line->auc,
                                                              &line->adort, &line->abes};
        for (int i = 0; i < 5; ++i) {
            // The rivals stand 6 m apart at x = -12, -6, 0, 6 and 12, all within the 30 m line,
            // and 80 m before it, so none reaches it until a test glides it there.
            FreeRideCarController* rival =
                Vehicle("Rival" + std::to_string(i), "hgs", {-12.0f + 6 * i, 0, -80});
            // Full throttle at the start makes the later check for 0 meaningful, since the line
            // must actively release it.
            rival->throttleInput = 1;
            // Any component that drives stands in for the AI driver.
            drivers.push_back(rival->gameObject()->AddComponent<engine::BoxCollider>());
            *driverRefs[i] = drivers.back();
            *carRefs[i] = rival;
            rivals.push_back(rival);
        }
        world.Frames(2);
    }
};

TEST_F(FinishRace, ARivalFirstFailsTheLevelAndBrakesAllFiveThenThePlayerChangesNothing) {
    Build();
    GameObject* banner = world.At("FinishLine/FinishBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->activeSelf());
    // At x = 40 the player is well outside the line, which reaches 15 m to either side, and cannot
    // trigger it before being moved.
    FreeRideCarController* player = Vehicle("Player", "Player", {40, 0, -20});
    world.Frames(2);
    // 8.5 s at 10 m/s covers up to 85 m, enough to get from z = -80 to the line at 0. The other
    // four stay behind.
    Glide(rivals[2], 8.5f);  // the third rival crosses the line
    EXPECT_TRUE(banner->activeSelf()) << "the finish showed as the rival came near";
    EXPECT_TRUE(fail->activeSelf());
    EXPECT_FALSE(line->gameObject()->activeSelf()) << "the sensor is hidden";
    for (int i = 0; i < 5; ++i) {
        // Only one rival crossed, yet all five must lose their driver and brake. With a driver
        // still enabled, the inputs set here could be overwritten.
        EXPECT_FALSE(drivers[static_cast<size_t>(i)]->enabled()) << i;
        EXPECT_EQ(rivals[static_cast<size_t>(i)]->brakeInput, 1) << i;
        EXPECT_EQ(rivals[static_cast<size_t>(i)]->throttleInput, 0) << i;
    }
    line->gameObject()->SetActive(true);  // even with the sensor back, the race stays decided
    player->transform()->SetPosition({0, 0, -8});
    world.Frames(2);
    Glide(player, 1.5f);
    EXPECT_FALSE(finish->activeSelf());
    // The count stays at 1 after the player's crossing, so the first result is neither repeated
    // nor replaced.
    EXPECT_EQ(rivalFirst, 1);
    EXPECT_EQ(playerFirst, 0);
}

TEST_F(FinishRace, ThePlayerFirstShowsTheFinishMenu) {
    Build();
    FreeRideCarController* player = Vehicle("Player", "Player", {0, 0, -8});
    world.Frames(2);
    Glide(player, 1.5f);
    EXPECT_TRUE(finish->activeSelf());
    EXPECT_FALSE(fail->activeSelf());
    EXPECT_FALSE(line->gameObject()->activeSelf());
    EXPECT_EQ(playerFirst, 1);
    // A player's win leaves the rivals' brakes alone, unlike a rival's win.
    EXPECT_EQ(rivals[0]->brakeInput, 0);
}

TEST_F(WorldTriggers, TheThirdCargoPieceFinishesTheLevelAndAFourthChangesNothing) {
    kargo* drop = world::BuildCargoDrop(world.scene(), {0, 0, 0}, {10, 4, 10}, 0, 3);
    int finished = 0;
    drop->finishx = [&] { ++finished; };
    std::vector<GameObject*> rocks;
    for (int i = 0; i < 4; ++i) {
        // Dropped from above the bay, one after the other; a rock of two boxes counts once.
        rocks.push_back(
            world::BuildCargoPiece(world.scene(), "Rock" + std::to_string(i), {-3.0f + 2 * i, 8, 0}));
        // The lump is a second collider under the same body, so a piece enters the bay twice as
        // far as colliders go but must add only one to the count.
        GameObject* lump = world.Create("Lump", rocks.back()->transform());
        lump->transform()->SetLocalPosition({0, 0.5f, 0});
        lump->AddComponent<engine::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    }
    GameObject* ground = world.Create("Ground");
    // The slab is 1 m thick and centred at -0.5, which puts its top at y = 0, the floor of the
    // bay.
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->size = {50, 1, 50};
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        // The waits are kept short because the remaining rocks are falling from y = 8 all the
        // while. The third is placed after 0.05 + 2 × 0.35 = 0.75 s; much longer waits could let a
        // rock drop in before its turn and spoil the count.
        world.Seconds(0.05f);
        rocks[static_cast<size_t>(i)]->transform()->SetPosition({-3.0f + 2 * i, 1, 0});
        world.Seconds(0.3f);
        EXPECT_EQ(drop->sayi, i + 1);
        // A counted piece is frozen in place. The same property later shows that the fourth rock
        // was not counted.
        EXPECT_TRUE(rocks[static_cast<size_t>(i)]->GetComponent<engine::Rigidbody>()->isKinematic());
        EXPECT_TRUE(log.Contains(std::to_string(i + 1)));
    }
    EXPECT_EQ(finished, 1);
    rocks[3]->transform()->SetPosition({3, 1, 0});
    world.Seconds(0.5f);
    EXPECT_EQ(drop->sayi, 3);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(rocks[3]->GetComponent<engine::Rigidbody>()->isKinematic()) << "the fourth is ignored";
}

TEST_F(WorldTriggers, TheFuelStationSellsOnlyWhatTheWalletCoversToTheCarBeingServed) {
    GameObject* menu = world.Create("FuelMenu");
    Zarn_FuelStation* station = world::BuildFuelStation(world.scene(), {0, 0, 0}, {10, 4, 10}, 0, menu);
    // One short of the 400 that uc() costs, to test the refusal right at its limit.
    Preferences::SetInt(garage::kWalletKey, 399);
    FreeRideCarController* car = Vehicle("Car", "Player", {0, 0, -12});
    world.Frames(2);
    station->uc();  // nobody served, too little money: nothing
    EXPECT_EQ(Balance(), 399);
    // 1.2 s at 10 m/s moves the car 12 m, from z = -12 to the middle of the forecourt.
    Glide(car, 1.2f);  // onto the forecourt
    ASSERT_TRUE(menu->activeSelf());
    ASSERT_EQ(station->targetVehicle.get(), car);
    station->uc();
    EXPECT_EQ(Balance(), 399);
    EXPECT_FLOAT_EQ(car->fuelTank, 10);
    EXPECT_FALSE(station->cash->isPlaying()) << "a refused purchase is silent";
    Preferences::SetInt(garage::kWalletKey, 400);
    station->uc();
    // A balance equal to the price is enough: 400 - 400 = 0, and the tank goes from 10 to 110.
    EXPECT_EQ(Balance(), 0);
    EXPECT_FLOAT_EQ(car->fuelTank, 110);
    EXPECT_TRUE(station->cash->isPlaying());
    Preferences::SetInt(garage::kWalletKey, 300);
    // Together these two cost the whole 300 and add 70, taking the tank from 110 to 180.
    station->bir();
    station->iki();
    EXPECT_EQ(Balance(), 0);
    EXPECT_FLOAT_EQ(car->fuelTank, 180);

    // Another car passing through does not take the pump; the served car driving off does.
    FreeRideCarController* other = Vehicle("Other", "Untagged", {3, 3, -12});
    world.Frames(2);
    // The other car travels 30 m, from z = -12 to about 18, so both its arrival and its departure
    // are covered. Its offset of 3 m sideways and upwards keeps it from bumping the served car.
    Glide(other, 3);
    EXPECT_EQ(station->targetVehicle.get(), car);
    EXPECT_TRUE(menu->activeSelf());
    // 20 m from the middle takes the whole car off the 10 m forecourt, which must release the
    // target and close the menu.
    Glide(car, 2);
    EXPECT_EQ(station->targetVehicle.get(), nullptr);
    EXPECT_FALSE(menu->activeSelf());
}

TEST_F(WorldTriggers, APlateTypedAndSavedShowsNextFrameAndAfterARestartCutToAPlatesLength) {
    testing_support::TempDir dir;
    const std::string file = Preferences::FileIn(dir.path().string());
    ASSERT_TRUE(Preferences::Open(file));
    GameObject* car = world.Create("Car");
    garajad* name = world::AddNumberPlate(*car, {0, 0.6f, -2});
    auto* plateText = world.At("Car/NumberPlate/PlateText")->GetComponent<engine::TextMesh>();
    GameObject* ui = world.Create("Ui");
    ui->AddComponent<engine::RectTransform>();
    auto* plateField = world.Create("PlateField", ui->transform())->AddComponent<engine::InputField>();
    auto* nameField = world.Create("NameField", ui->transform())->AddComponent<engine::InputField>();
    auto* plate = ui->AddComponent<plakasistem>();
    plate->yazi = plateField;
    name->yazi = nameField;
    world.Frame();
    plateField->SetText("34 LN 2026");
    plate->SaveUsername();
    nameField->SetText("Leanline Motors\nof the Harbour Side");
    name->SaveUsername();
    world.Frame();
    EXPECT_EQ(plateText->text, "34 LN 2026");
    // The line break is dropped and the rest is cut to 20 characters, which ends the text at "of
    // th".
    EXPECT_EQ(name->plaka->text, "Leanline Motorsof th");
    // A text stored at full length by anything else is cut when shown.
    Preferences::SetString(world::kPlateKey, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    world.Frame();
    EXPECT_EQ(plateText->text, "ABCDEFGHIJ");
    // This plate is 10 characters long but takes 12 bytes in UTF-8, as Ç and Ğ need two each.
    // Cutting by bytes would lose its last digits.
    plateField->SetText("06 ÇĞ 1453");
    plate->SaveUsername();
    // Closing first detaches the file, so the DeleteAll below empties only what is in memory and
    // the plate read later must come from disk.
    Preferences::Close();

    // A restart: the store from its file, a fresh scene.
    Preferences::DeleteAll();
    ASSERT_TRUE(Preferences::Open(file));
    world.engine().NewScene("Again");
    GameObject* again = world.Create("Car");
    world::AddNumberPlate(*again, {0, 0.6f, -2});
    world.Frame();
    EXPECT_EQ(world.At("Car/NumberPlate/PlateText")->GetComponent<engine::TextMesh>()->text, "06 ÇĞ 1453");
    EXPECT_EQ(world.At("Car/NumberPlate/GarageText")->GetComponent<engine::TextMesh>()->text,
              "Leanline Motorsof th");
    // The store lets go of its file while the temporary folder still exists, since `dir` is
    // destroyed at the end of this scope.
    Preferences::Close();
}

TEST_F(WorldTriggers, TheCheckpointChainShowsOnlyTheNextAndNothingAfterTheLast) {
    FreeRideCarController* car = Vehicle("Player", "Player", {0, 0, -10});
    car->gameObject()->tag = "Player";
    FlashLight* light = world::AddFlashLight(*car->gameObject());
    CheckpointManager* chain =
        world::BuildCheckpointChain(world.scene(), {{{0, 0, 0}, 0}, {{0, 0, 30}, 0}, {{0, 0, 60}, 0}}, 10);
    int done = 0;
    chain->onLastCheckpoint = [&] { ++done; };
    world.Frames(3);
    // Collects the indices of the visible gates, so one comparison checks both that the right gate
    // shows and that the others are hidden.
    auto shown = [&] {
        std::vector<int> out;
        for (size_t i = 0; i < chain->checkpoints.size(); ++i)
            if (chain->checkpoints[i]->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    };
    EXPECT_EQ(shown(), std::vector<int>{0});
    EXPECT_TRUE(light->isActive);
    EXPECT_EQ(light->tTarget.get(), chain->checkpoints[0]->transform());
    EXPECT_TRUE(light->arrow->activeSelf());
    // Driving past the second gate before the first does not count it.
    car->transform()->SetPosition({0, 0, 28});
    // At z = 28 the nose reaches z = 30, right at the second gate, which is still hidden and must
    // not count.
    world.Frames(3);
    EXPECT_EQ(chain->currentCheckpoint, 0);
    car->transform()->SetPosition({0, 0, -5});
    world.Frames(2);
    // 7 s at 12 m/s is 84 m, from z = -5 to about 79, which passes the gates at 0, 30 and 60 in
    // one run.
    Glide(car, 7, 12);
    // The index ends one past the last gate (valid ones are 0 to 2), so it must not be used to
    // look up a checkpoint once the chain is done.
    EXPECT_EQ(chain->currentCheckpoint, 3);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(light->tTarget.get(), chain->checkpoints[2]->transform())
        << "the indicator keeps its last target";
    EXPECT_EQ(done, 1);
}

TEST_F(WorldTriggers, TheDestinationAppearsOnceForACouplingAndAStaleFlagIsCleared) {
    Preferences::SetInt("hedefs", 1);  // left over from an earlier run
    sistem* delivery = world::BuildDestination(world.scene(), {0, 0, 100}, {20, 4, 20}, 0);
    int shown = 0;
    delivery->onDestination = [&] { ++shown; };
    engine::LogCapture log;
    world.Frames(3);
    EXPECT_FALSE(delivery->hedefyeri->activeSelf());
    EXPECT_EQ(Preferences::GetInt("hedefs"), 0);
    Preferences::SetInt("hedefs", 1);  // a trailer's attach point couples
    world.Frames(2);
    EXPECT_TRUE(delivery->hedefyeri->activeSelf());
    EXPECT_EQ(Preferences::GetInt("hedefs"), 0);
    // Two frames have run since the flag was set, so a count of one shows that the second frame
    // did not announce the destination again.
    EXPECT_EQ(log.Count("hedef olustu"), 1);
    EXPECT_EQ(shown, 1);
}

TEST_F(WorldTriggers, DelayedSpawnsWaitTwoSecondsAndUseADrawnPlace) {
    GameObject* templ = world.Create("Template");
    // The template is hidden, so the copy has to be activated by the spawner; the later check on
    // `copy` depends on that.
    templ->SetActive(false);
    std::vector<Vector3> places = {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}};
    auto* spawner = world.Create("Spawner")->AddComponent<gecikme>();
    spawner->Vehicle.emplace_back(templ);
    auto* parker = world.Create("Parker")->AddComponent<geciktirpark>();
    GameObject* vehicle = world.Create("Vehicle");
    GameObject* bay = world.Create("Bay");
    bay->SetActive(false);
    parker->Vehicle = vehicle->transform();
    parker->parkyer = bay;
    for (const Vector3& p : places) {
        GameObject* point = world.Create("Point");
        point->transform()->SetPosition(p);
        // Both components get the same three points but draw independently, so they may pick the
        // same one or different ones.
        spawner->Spawnyerler.emplace_back(point->transform());
        parker->Spawnyerler.emplace_back(point->transform());
    }
    // 1.9 s and then 0.2 s more bracket the two-second delay: nothing may have happened at 1.9,
    // everything must have by 2.1.
    world.Seconds(1.9f);
    EXPECT_EQ(spawner->spawned.get(), nullptr);
    EXPECT_FALSE(bay->activeSelf());
    // The vehicle starts at the origin, which is none of the listed places, so a move to any of
    // them can be noticed.
    EXPECT_EQ(vehicle->transform()->position(), Vector3());
    world.Seconds(0.2f);
    GameObject* copy = spawner->spawned.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeSelf());
    // Which place is drawn isn't fixed, so any of the three is accepted, with a small tolerance
    // for rounding.
    auto at = [&](Vector3 p) {
        for (const Vector3& q : places)
            if ((p - q).magnitude() < 1e-4f) return true;
        return false;
    };
    EXPECT_TRUE(at(copy->transform()->position()));
    EXPECT_TRUE(bay->activeSelf());
    EXPECT_TRUE(at(vehicle->transform()->position()));
}

}  // namespace
