// The garage as a player meets it: from the main menu, the wallet, the gift, a watched video, the
// bike choice, and on to the race menu.
#include "menu/MenuFixture.h"

#include "car/CarBuilder.h"
#include "garage/CameraMove.h"
#include "garage/DailyGift.h"
#include "garage/GarageScene.h"
#include "garage/GiftClock.h"
#include "garage/ItemDisplays.h"
#include "garage/ItemFamilies.h"
#include "garage/Paints.h"
#include "garage/T_Money.h"
#include "platform/ads/AdNetwork.h"
#include "vehicle/BikeBuilder.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/RiderMotion.h"

namespace {

using engine::Preferences;
using garage::Family;
using garage::ItemType;
using menu_test::ShellTest;

struct GarageWalk : ShellTest {
    // The advert network is static and outlives a test, so it is reset here and again in TearDown.
    // The timings fit the waits used below: an advert loads in 0.2 s, so Run(0.3f) has one ready,
    // and a video lasts 1 s and closes itself, so Run(1.2f) sees it through.
    void SetUp() override {
        ShellTest::SetUp();
        engine::ads::AdNetwork::Reset();
        engine::ads::NetworkBehaviour b;
        b.loadDelay = 0.2f;
        b.videoLength = 1;
        b.autoClose = true;
        engine::ads::AdNetwork::SetBehaviour(b);
    }
    void TearDown() override {
        engine::ads::AdNetwork::Reset();
        ShellTest::TearDown();
    }
    // Simulated time alone isn't enough for adverts: the network's answers are waited for after
    // it, and one more frame lets the scene act on them before a test looks.
    void Run(float seconds) {
        eng.RunSeconds(seconds);
        engine::ads::AdNetwork::WaitForAnswers();
        eng.RunFrame();
    }
    // The names of the exhausts a vehicle shows.
    static std::string Fitted(engine::GameObject* vehicle) {
        // A missing vehicle and one without the component both give this text, so a comparison
        // fails with a readable message instead of a crash.
        auto* exhaust = vehicle ? vehicle->GetComponent<T_Exhaust>() : nullptr;
        if (!exhaust) return "no exhaust";
        std::string shown;
        // Names are joined with no separator. Two variants shown at once give a string that
        // matches neither name, and none shown gives an empty one, so one comparison also proves
        // that exactly one exhaust is visible.
        for (auto& v : exhaust->variants)
            if (v->activeInHierarchy()) shown += v->name;
        return shown;
    }
};

TEST_F(GarageWalk, GiftVideoAndBikeChoiceFromTheMainMenu) {
    ASSERT_TRUE(eng.LoadSceneNow("MainMenu"));
    eng.RunFrame();
    Tap("MainMenuCanvas/GarageButton");
    ASSERT_EQ(scene().name(), "garaj");
    eng.RunFrame();
    EXPECT_EQ(Text("GarageCanvas/TopBar/WalletPlate/Wallet"), "0 $");
    EXPECT_NE(At("Turntable/Strada"), nullptr) << "the first bike stands on the turntable";

    Tap("GarageCanvas/BottomBar/GiftButton");
    eng.RunFrame();
    EXPECT_EQ(Text("GarageCanvas/TopBar/WalletPlate/Wallet"), "50,000 $");
    EXPECT_FALSE(Widget<engine::Button>("GarageCanvas/BottomBar/GiftButton")->interactable);

    // The money video: loaded after its delay, watched to its end, +500 through the wallet.
    Run(0.3f);
    Tap("GarageCanvas/BottomBar/VideoButton");
    EXPECT_EQ(engine::ads::AdNetwork::shownKind(), "rewarded");
    // Longer than the 1 s video, so it ends and closes by itself; the wallet then holds the gift's
    // 50,000 plus 500.
    Run(1.2f);
    EXPECT_EQ(engine::ads::AdNetwork::shownKind(), "");
    EXPECT_EQ(Preferences::GetInt(garage::kWalletKey), 50500);

    Tap("GarageCanvas/VehicleChooser/NextVehicle");
    // The stored number counts from 0, so one step from the first bike gives 1. The old bike must
    // be gone from the turntable, not merely joined by the new one.
    EXPECT_EQ(Preferences::GetInt("TruckID"), 1);
    EXPECT_EQ(Text("GarageCanvas/VehicleChooser/Name"), "Falco");
    EXPECT_NE(At("Turntable/Falco"), nullptr);
    EXPECT_EQ(At("Turntable/Strada"), nullptr);

    // Back in later: the same bike, the gift still waiting.
    ASSERT_TRUE(eng.LoadSceneNow("garaj"));
    eng.RunFrame();
    EXPECT_NE(At("Turntable/Falco"), nullptr);
    EXPECT_FALSE(Widget<engine::Button>("GarageCanvas/BottomBar/GiftButton")->interactable);
    Tap("GarageCanvas/BottomBar/RaceButton");
    EXPECT_EQ(scene().name(), "RaceMenu");
}

// Bikes and cars share one number in "TruckID": bikes take 0 up to the bike count less one, and
// the cars follow on. The first car's number therefore equals the number of bikes.
TEST_F(GarageWalk, TheChoiceRunsThroughTheBikesThenTheCarsAndWrapsAround) {
    ASSERT_TRUE(eng.LoadSceneNow("garaj"));
    eng.RunFrame();
    const int bikes = static_cast<int>(BikeVariants().size());
    for (int i = 0; i < bikes; ++i) Tap("GarageCanvas/VehicleChooser/NextVehicle");
    EXPECT_EQ(Preferences::GetInt("TruckID"), bikes);
    const std::string car = CarVariants().front().name;
    EXPECT_EQ(Text("GarageCanvas/VehicleChooser/Name"), car);
    engine::GameObject* shown = At("Turntable/" + car);
    ASSERT_NE(shown, nullptr) << "the first car stands on the turntable";
    // A single child means the bikes passed on the way were removed from the turntable, not left
    // there hidden.
    EXPECT_EQ(At("Turntable")->transform()->childCount(), 1);
    // A second of simulation gives a vehicle left to physics time to drop or settle; the height
    // must still be 0.1.
    eng.RunSeconds(1);
    EXPECT_NEAR(shown->transform()->localPosition().y, 0.1f, 1e-4f) << "held still on the table";
    EXPECT_FALSE(At("GarageCanvas/TopBar/RiderButtons")->activeInHierarchy()) << "a car has no rider";
    // A car is framed from further off than a bike.
    auto* orbit = scene().FindObjectOfType<CameraMove>();
    ASSERT_NE(orbit, nullptr);
    // The framing is set per vehicle: these lower bounds hold for a car, and the end of the test
    // expects a bike's greatest distance to be under 8.
    EXPECT_GT(orbit->distance, 7.0f);
    EXPECT_GT(orbit->minDistance, 5.0f);
    Tap("GarageCanvas/Families/PAINTTab");
    Tap("GarageCanvas/PAINTVariants/Body2");

    // Back past the first bike lands on the last car.
    ASSERT_TRUE(eng.LoadSceneNow("garaj"));
    eng.RunFrame();
    EXPECT_EQ(Text("GarageCanvas/VehicleChooser/Name"), car) << "the stored number brings the car back";
    // The loop runs one time more than there are bikes. With 3 bikes and 2 cars it starts at 3 and
    // goes 2, 1, 0, then wraps to 4, which is 3 + 2 - 1, the last car.
    for (int i = 0; i <= bikes; ++i) Tap("GarageCanvas/VehicleChooser/PreviousVehicle");
    EXPECT_EQ(Preferences::GetInt("TruckID"), bikes + static_cast<int>(CarVariants().size()) - 1);
    EXPECT_NE(At("Turntable/" + CarVariants().back().name), nullptr);
    // One step forward from the last car wraps the other way, to the first bike, and the rider
    // buttons must come back with it.
    Tap("GarageCanvas/VehicleChooser/NextVehicle");
    EXPECT_TRUE(At("GarageCanvas/TopBar/RiderButtons")->activeInHierarchy()) << "a bike again";
    EXPECT_LT(scene().FindObjectOfType<CameraMove>()->maxDistance, 8.0f);
}

TEST_F(GarageWalk, TheRiderButtonsHideTheRiderOfWhicheverBikeStandsThere) {
    ASSERT_TRUE(eng.LoadSceneNow("garaj"));
    // Gives the whole vehicle, not its rider. The path is built from the name on display at each
    // call, so it follows the choice when the next bike is brought in.
    auto rider = [&] { return scene().FindPath("Turntable/" + Text("GarageCanvas/VehicleChooser/Name")); };
    auto riderShown = [&] {
        engine::GameObject* bike = rider();
        // A missing bike, a bike without a rider and a hidden rider all read as false. That is why
        // a true result is expected before each check that the first bike's rider has gone.
        auto* motion = bike ? bike->GetComponentInChildren<RiderMotion>(true) : nullptr;
        return motion && motion->gameObject()->activeInHierarchy();
    };
    Run(4.2f);
    EXPECT_TRUE(riderShown());
    // The bike stands still: its nitro flames stay out.
    auto* bike = rider()->GetComponent<Motorbike_Controller>();
    ASSERT_TRUE(bike && bike->nitroGroup);
    EXPECT_FALSE(bike->nitroGroup->activeInHierarchy());
    Tap("GarageCanvas/TopBar/RiderButtons/RiderOff");
    EXPECT_FALSE(riderShown());
    Tap("GarageCanvas/TopBar/RiderButtons/RiderOn");
    EXPECT_TRUE(riderShown());

    // The first bike's rider was switched back on just before, so a button still holding on to
    // that rider would leave the new one visible and fail the last check.
    Tap("GarageCanvas/VehicleChooser/NextVehicle");
    Run(4.2f);
    Tap("GarageCanvas/TopBar/RiderButtons/RiderOff");
    EXPECT_FALSE(riderShown()) << "the new bike's rider is looked up again";
}

TEST_F(GarageWalk, AWatchedPaintVideoSwapsThePaidWheelPaintForFreePaint) {
    ASSERT_TRUE(eng.LoadSceneNow("garaj"));
    Run(0.3f);
    Tap("GarageCanvas/Families/PAINTTab");
    const std::string paint = "GarageCanvas/PAINTVariants/";
    // Found once and used to the end: the test never reloads the scene, so the component and its
    // wheel material stay the same through both videos.
    auto* wheels = scene().FindObjectOfType<tekerboya>();
    ASSERT_TRUE(wheels && wheels->teker);
    EXPECT_TRUE(At(paint + "WheelPaint")->activeInHierarchy());
    EXPECT_FALSE(At(paint + "FreeWheelPaint")->activeInHierarchy());

    // Closed halfway: nothing changes.
    engine::ads::AdNetwork::behaviour().watchToEnd = false;
    // The behaviour is changed after the first video has loaded and before it is shown; whether it
    // is watched to the end still follows the new value.
    Tap(paint + "WheelPaint/FreeWheelsVideo");
    Run(1.2f);
    EXPECT_TRUE(At(paint + "WheelPaint")->activeInHierarchy());
    EXPECT_FALSE(At(paint + "FreeWheelPaint")->activeInHierarchy());

    // Watched to the end: the free row replaces the paid one, and its coats cost nothing. The
    // video is the one the money offer shares, so its 500 comes too.
    engine::ads::AdNetwork::behaviour().watchToEnd = true;
    // The closed video is used up, so another has to load before the offer can be tapped again.
    Run(0.3f);
    Tap(paint + "WheelPaint/FreeWheelsVideo");
    Run(1.2f);
    EXPECT_FALSE(At(paint + "WheelPaint")->activeInHierarchy());
    EXPECT_FALSE(At(paint + "WheelPaint/FreeWheelsVideo")->activeInHierarchy()) << "nothing left to offer";
    ASSERT_TRUE(At(paint + "FreeWheelPaint")->activeInHierarchy());
    // Exactly 500 for two videos: the one closed early paid nothing. The same amount after the
    // free coat shows that the coat cost nothing.
    EXPECT_EQ(Preferences::GetInt(garage::kWalletKey), 500);
    Tap(paint + "FreeWheelPaint/Wheel1");
    EXPECT_EQ(wheels->teker->color(), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(Preferences::GetInt(garage::kWalletKey), 500);
}

TEST_F(GarageWalk, AVideoClosedEarlyPaysNothingAndNoAdvertsHidesTheOffer) {
    // The video still leaves the screen by itself; it just doesn't count as watched, so the wallet
    // has to stay at 0.
    engine::ads::AdNetwork::behaviour().watchToEnd = false;
    ASSERT_TRUE(eng.LoadSceneNow("garaj"));
    Run(0.3f);
    Tap("GarageCanvas/BottomBar/VideoButton");
    Run(1.2f);
    EXPECT_EQ(engine::ads::AdNetwork::shownKind(), "");
    EXPECT_EQ(Preferences::GetInt(garage::kWalletKey), 0);

    // Stored before the scene is loaded again, and the adverts' container and the video button are
    // then expected to be switched off.
    Preferences::SetInt("ads", 1);
    ASSERT_TRUE(eng.LoadSceneNow("garaj"));
    eng.RunFrame();
    EXPECT_FALSE(At("Adverts")->activeSelf());
    EXPECT_FALSE(At("GarageCanvas/BottomBar/VideoButton")->activeSelf());
}

TEST_F(GarageWalk, ABoughtExhaustStaysFittedAndRidesInTheRace) {
    ASSERT_TRUE(eng.LoadSceneNow("garaj"));
    eng.RunFrame();
    // The gift comes first because an empty wallet couldn't pay: 50,000 less the price of 6,000
    // leaves the 44,000 checked below.
    Tap("GarageCanvas/BottomBar/GiftButton");
    Tap("GarageCanvas/EXHAUSTVariants/Variant3");
    ASSERT_TRUE(At("GarageCanvas/ShopWindow")->activeSelf());
    // Variants are numbered from 0 in widget names and keys but from 1 in the title, so Variant3
    // is sold as EXHAUST 4.
    EXPECT_EQ(Text("GarageCanvas/ShopWindow/Box/Title"), "Buy EXHAUST 4 for 6,000 $?");
    Tap("GarageCanvas/ShopWindow/Box/BuyButton");
    eng.RunFrame();
    // The key joins the vehicle's number, the family and the variant. The value 3 marks the
    // variant as bought and only happens to equal its number here: the car's variant 1 is stored
    // as 3 too. The fitted variant is kept apart, under "0ExhaustID".
    EXPECT_EQ(Preferences::GetInt("0Exhaust3"), 3);
    EXPECT_EQ(Preferences::GetInt("0ExhaustID"), 3);
    EXPECT_EQ(Text("GarageCanvas/TopBar/WalletPlate/Wallet"), "44,000 $");
    EXPECT_FALSE(At("GarageCanvas/EXHAUSTVariants/Variant3/Lock")->activeSelf());

    // A fresh load rebuilds the bike from what was stored, so the exhaust can't be there merely
    // because it was left on the old object.
    ASSERT_TRUE(eng.LoadSceneNow("garaj"));
    eng.RunFrames(2);
    EXPECT_EQ(Fitted(At("Turntable/Strada")), "Exhaust 3 Megaphone");

    ASSERT_TRUE(eng.LoadSceneNow("CoastCircuit"));
    eng.RunFrames(2);
    engine::GameObject* player = scene().FindWithTag("Player");
    EXPECT_EQ(Fitted(player), "Exhaust 3 Megaphone") << "the player's bike wears it on the grid";
    eng.RunSeconds(8);  // through the countdown and away
    EXPECT_EQ(Fitted(player), "Exhaust 3 Megaphone");
}

// Items and paint are stored under the vehicle's number, so what is bought for the car must not
// touch the bikes. The test buys and paints in the garage, then looks for both again after a
// reload and on the race grid.
TEST_F(GarageWalk, ACarWearsItsOwnItemsAndPaintInTheGarageAndInTheRace) {
    ASSERT_TRUE(eng.LoadSceneNow("garaj"));
    eng.RunFrame();
    Tap("GarageCanvas/BottomBar/GiftButton");
    const int bikes = static_cast<int>(BikeVariants().size());
    for (int i = 0; i < bikes; ++i) Tap("GarageCanvas/VehicleChooser/NextVehicle");
    const std::string car = CarVariants().front().name;
    engine::GameObject* shown = At("Turntable/" + car);
    ASSERT_NE(shown, nullptr);
    // Every family has its four variants on the car, each with parts of its own to show.
    for (ItemType type : {ItemType::Exhaust, ItemType::Guard, ItemType::Horn, ItemType::Roof}) {
        garage::ObjectVariants* family = nullptr;
        // A vehicle carries one such component per family, so the right one is picked by its type.
        for (auto* d : shown->GetComponents<garage::ObjectVariants>())
            if (d->type() == type) family = d;
        ASSERT_NE(family, nullptr) << Family(type).title;
        // This number goes into the car's storage keys; a wrong one would mix its purchases with
        // another vehicle's.
        EXPECT_EQ(family->carID, bikes);
        EXPECT_EQ(family->variants.size(), 4u) << Family(type).title;
    }
    // The loop starts at 1: variant 0 is left out of the check, so its list may be empty.
    for (auto* d : shown->GetComponents<garage::ListVariants>())
        for (int v = 1; v < 4; ++v) EXPECT_FALSE(d->lists[static_cast<size_t>(v)].empty()) << v;
    EXPECT_TRUE(At("GarageCanvas/EXHAUSTVariants/Variant1/Lock")->activeSelf())
        << "the car's locks are its own";

    // Buy the quad exhaust for the car; the bikes keep theirs.
    Tap("GarageCanvas/EXHAUSTVariants/Variant1");
    Tap("GarageCanvas/ShopWindow/Box/BuyButton");
    // With 5 bikes, for example, the first car has number 5 and this key is "5Exhaust1".
    const std::string owned = std::to_string(bikes) + "Exhaust1";
    EXPECT_EQ(Preferences::GetInt(owned), 3);
    EXPECT_EQ(Preferences::GetInt(std::to_string(bikes) + "ExhaustID"), 1);
    // The first bike's fitted exhaust must still be variant 0 after the car's purchase.
    EXPECT_EQ(Preferences::GetInt("0ExhaustID"), 0);
    // Paint: the body colour is stored for the car and its rims take the wheel paint.
    Tap("GarageCanvas/Families/PAINTTab");
    Tap("GarageCanvas/PAINTVariants/Body2");
    EXPECT_EQ(Preferences::GetInt("TruckColor" + std::to_string(bikes)), 2);
    auto* wheels = scene().FindObjectOfType<tekerboya>();
    ASSERT_TRUE(wheels && wheels->teker);
    Tap("GarageCanvas/PAINTVariants/WheelPaint/Wheel1");
    EXPECT_EQ(wheels->teker->color(), engine::Color(1, 0, 0, 1));

    ASSERT_TRUE(eng.LoadSceneNow("garaj"));
    eng.RunFrames(2);
    EXPECT_EQ(Fitted(At("Turntable/" + car)), "Exhaust 1 Quad");

    // The test goes straight to the track without the race menu, so it stores the vehicle's name
    // itself.
    Preferences::SetString("PlayerVehicle", car);
    ASSERT_TRUE(eng.LoadSceneNow("CoastCircuit"));
    eng.RunFrames(2);
    engine::GameObject* player = scene().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->name, car);
    EXPECT_EQ(Fitted(player), "Exhaust 1 Quad") << "the player's car wears it on the grid";
    // The body's renderer sits two levels down, under "chassis".
    auto* body = player->transform()
                     ->Find("chassis")
                     ->Find("Body")
                     ->gameObject()
                     ->GetComponent<engine::MeshRenderer>();
    // Index 2 is the number stored under the car's "TruckColor" key when Body2 was tapped, so the
    // race has to read the same colour list as the garage.
    EXPECT_EQ(body->sharedMaterials.front()->color(), garage::BodyColours()[2]) << "in its stored colour";
}

}  // namespace
