// A scripted drive through the free-ride world's triggers with the real car: through a toll gate,
// onto the fuel station's forecourt to buy fuel from its menu, and back onto the trailer's hitch to
// couple it, which brings up the destination; then the trailer follows the car on the road.
#include <gtest/gtest.h>

#include <cmath>

#include "garage/Wallet.h"
#include "platform/carphysics/FreeRideCarController.h"
#include "platform/carphysics/Trailer.h"
#include "platform/physics/Physics.h"
#include "platform/store/Preferences.h"
#include "platform/widgets/Widgets.h"
#include "support/HeadlessWorld.h"
#include "world/CheckpointManager.h"
#include "world/FlashLight.h"
#include "world/FreeRideScene.h"
#include "world/Zarn_FuelStation.h"
#include "world/kargo.h"

namespace {

using engine::Preferences;
using engine::Vector3;

struct FreeRideTriggers : ::testing::Test {
    testing_support::HeadlessWorld world;
    FreeRideCarController* car = nullptr;

    void SetUp() override {
        Preferences::DeleteAll();
        Preferences::SetInt(garage::kWalletKey, 1000);
        ASSERT_TRUE(world.LoadScene(world::kFreeRideScene));
        car = world.scene().FindWithTag("Player")->GetComponent<FreeRideCarController>();
        ASSERT_NE(car, nullptr);
        world.Frames(10);
    }
    void TearDown() override { Preferences::DeleteAll(); }

    // Puts the car at `at` facing `heading`, at rest, and lets it settle.
    void Place(Vector3 at, float heading) {
        car->throttleInput = car->brakeInput = car->steerInput = car->handbrakeInput = 0;
        car->transform()->SetPositionAndRotation(at, engine::Quaternion::Euler(0, heading, 0));
        car->rigid->SetVelocity({});
        car->rigid->SetAngularVelocity({});
        world.Seconds(0.5f);
    }
    void Drive(float seconds, float throttle, float brake = 0) {
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            car->throttleInput = throttle;
            car->brakeInput = brake;
            world.Frame();
        }
    }
    int Balance() const { return Preferences::GetInt(garage::kWalletKey); }
};

TEST_F(FreeRideTriggers, ATollTheFuelStationAndATrailerCoupling) {
    // Up the east highway through the toll gate.
    Place({803, 0.4f, -440}, 0);
    Drive(6, 1);
    ASSERT_GT(car->transform()->position().z, -395) << "through the gate";
    EXPECT_EQ(Balance(), 850);

    // Onto the fuel station's forecourt; the 100-litre button of its menu.
    Place({774, 0.4f, 300}, 0);
    auto* station = world.scene().FindObjectOfType<Zarn_FuelStation>();
    ASSERT_NE(station, nullptr);
    engine::GameObject* menu = station->fuelmenu.get();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->activeSelf());
    car->fuelTank = 5;
    world.At("FreeRideCanvas/FuelMenu/FuelUc")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(Balance(), 450);
    EXPECT_NEAR(car->fuelTank, 100, 0.01);
    Place({774, 0.4f, 340}, 0);
    EXPECT_FALSE(menu->activeSelf()) << "driving off closes the menu";

    // The trailer has taken its bay by now; back onto its hitch from the north.
    auto* trailer = world.scene().FindObjectOfType<Trailer>();
    ASSERT_NE(trailer, nullptr);
    EXPECT_FALSE(trailer->coupled());
    const Vector3 hitch = trailer->attachPoint->transform()->position();
    Place({hitch.x, 0.4f, hitch.z + 2.3f + 3}, 0);
    for (int i = 0; i < 600 && !trailer->coupled(); ++i) Drive(1.0f / 60, 0, 0.25f);
    ASSERT_TRUE(trailer->coupled());
    world.Frames(2);
    engine::GameObject* destination = world.At("Destination");
    ASSERT_NE(destination, nullptr);
    EXPECT_TRUE(destination->activeSelf());
    EXPECT_EQ(Preferences::GetInt("hedefs"), 0);
    auto* light = car->GetComponent<FlashLight>();
    EXPECT_EQ(light->tTarget.get(), destination->transform());

    // Away up the yard: the trailer follows on its hitch.
    const Vector3 parked = trailer->transform()->position();
    float widest = 0, widestYaw = 0;
    for (int i = 0; i < 10 * 60; ++i) {
        car->steerInput = i > 6 * 60 ? 0.3f : 0.0f;  // and a bend at the end
        Drive(1.0f / 60, 0.5f);
        const Vector3 ball = car->rigid->position() + car->rigid->rotation() * car->towHitch;
        const float gap = (ball - trailer->attachPoint->transform()->position()).magnitude();
        if (i > 60) widest = std::max(widest, gap);
        float yaw = std::fabs(car->transform()->eulerAngles().y - trailer->transform()->eulerAngles().y);
        yaw = std::min(yaw, 360 - yaw);
        if (i > 60) widestYaw = std::max(widestYaw, yaw);
    }
    EXPECT_GT((trailer->transform()->position() - parked).magnitude(), 30);
    EXPECT_LT(widest, 0.1f) << "after the coupling settled, the hitch held";
    EXPECT_GT(engine::Vector3::Dot(trailer->transform()->up(), Vector3::up()), 0.95f)
        << "upright on its wheels";
    EXPECT_LT(widestYaw, 20) << "it follows the bend a few degrees behind the car";
}

TEST_F(FreeRideTriggers, TheTownTourStandsOnRoadsAndThreeRocksInTheBayAreDelivered) {
    auto* tour = world.scene().FindObjectOfType<CheckpointManager>(true);
    ASSERT_NE(tour, nullptr);
    ASSERT_GE(tour->checkpoints.size(), 3u);
    auto* light = car->GetComponent<FlashLight>();
    EXPECT_TRUE(light->isActive);
    EXPECT_EQ(light->tTarget.get(), tour->checkpoints[0]->transform());
    for (auto& gate : tour->checkpoints) {
        const Vector3 at = gate->transform()->position();
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast(at + Vector3(0, 30, 0), Vector3(0, -1, 0), hit, 60));
        EXPECT_EQ(hit.gameObject()->tag, "Road") << gate->name;
    }

    auto* bay = world.scene().FindObjectOfType<kargo>();
    ASSERT_NE(bay, nullptr);
    const Vector3 inside = bay->transform()->position();
    engine::Text* notice = world.At("FreeRideCanvas/WorldNotice")->GetComponent<engine::Text>();
    for (int i = 1; i <= 3; ++i) {
        engine::GameObject* rock = world.At("Rock" + std::to_string(i));
        ASSERT_NE(rock, nullptr);
        EXPECT_GT((rock->transform()->position() - inside).magnitude(), 15) << "the rocks start outside";
        rock->transform()->SetPosition(inside + Vector3(static_cast<float>(i) * 3 - 6, 1, 0));
        world.Seconds(0.5f);
    }
    EXPECT_EQ(bay->sayi, 3);
    EXPECT_TRUE(notice->gameObject()->activeSelf());
    EXPECT_EQ(notice->text, "CARGO DELIVERED");
}

}  // namespace
