// The trailer of the car-physics package: it stands still until "AttachTrailer" couples it to a
// vehicle, the attach point saves "hedefs" = 1 at once, a second coupling is refused, and the ball
// hitch then keeps the trailer's coupling on the vehicle's tow ball as the vehicle moves off.
#include <gtest/gtest.h>

#include "platform/carphysics/FreeRideCarController.h"
#include "platform/carphysics/Trailer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/Preferences.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"

namespace {

using engine::GameObject;
using engine::Preferences;
using engine::Vector3;

struct TrailerTest : ::testing::Test {
    testing_support::HeadlessWorld world;
    testing_support::TempDir dir;

    void SetUp() override {
        Preferences::DeleteAll();
        ASSERT_TRUE(Preferences::Open(Preferences::FileIn(dir.path().string())));
    }
    void TearDown() override {
        Preferences::Close();
        Preferences::DeleteAll();
    }
    // A floating body (no gravity, no wheels) with a vehicle controller.
    FreeRideCarController* Vehicle(const std::string& name, Vector3 at) {
        GameObject* root = world.Create(name);
        root->transform()->SetPosition(at);
        auto* body = root->AddComponent<engine::Rigidbody>();
        body->SetMass(1200);
        body->SetUseGravity(false);
        root->AddComponent<engine::BoxCollider>()->size = {1.8f, 1, 4};
        return root->AddComponent<FreeRideCarController>();
    }
    Trailer* MakeTrailer(Vector3 at) {
        GameObject* root = world.Create("Trailer");
        root->transform()->SetPosition(at);
        auto* body = root->AddComponent<engine::Rigidbody>();
        body->SetMass(500);
        body->SetUseGravity(false);
        root->AddComponent<engine::BoxCollider>()->size = {1.8f, 0.5f, 3};
        GameObject* point = world.Create("AttachPoint", root->transform());
        point->transform()->SetLocalPosition({0, 0.4f, 2.5f});
        point->AddComponent<TrailerAttachPoint>();
        return root->AddComponent<Trailer>();
    }
};

TEST_F(TrailerTest, AttachTrailerCouplesOnceSavesTheFlagAndTheHitchHolds) {
    FreeRideCarController* car = Vehicle("Car", {0, 1, 5.0f});
    car->towHitch = {0, 0.4f, -2.3f};  // 0.2 m short of the trailer's coupling: the hitch closes it
    Trailer* trailer = MakeTrailer({0, 1, 0});
    world.Frames(3);
    EXPECT_TRUE(trailer->rigid->isKinematic()) << "parked, it stands still";
    EXPECT_FALSE(Preferences::HasKey(TrailerAttachPoint::kCoupledKey));

    trailer->gameObject()->SendMessage(Trailer::kAttachMessage,
                                       static_cast<carphysics::VehicleControl*>(car));
    ASSERT_TRUE(trailer->coupled());
    EXPECT_EQ(trailer->towedBy.get(), car);
    EXPECT_FALSE(trailer->rigid->isKinematic());
    EXPECT_EQ(Preferences::GetInt(TrailerAttachPoint::kCoupledKey), 1);
    EXPECT_FALSE(Preferences::HasUnsavedChanges()) << "written to the store at once";

    FreeRideCarController* other = Vehicle("Other", {10, 1, 0});
    EXPECT_FALSE(trailer->Attach(*other)) << "already coupled";
    EXPECT_EQ(trailer->towedBy.get(), car);

    // The car drives off north and turns: the coupling stays on its tow ball.
    world.Seconds(1);
    float widest = 0;
    for (int i = 0; i < 240; ++i) {
        car->rigid->SetVelocity({i > 120 ? 4.0f : 0.0f, 0, 8});
        world.Frame();
        const Vector3 ball = car->rigid->position() + car->rigid->rotation() * car->towHitch;
        widest = std::max(widest, (ball - trailer->attachPoint->transform()->position()).magnitude());
    }
    EXPECT_GT(trailer->transform()->position().z, 25);
    EXPECT_LT(widest, 0.05f);

    trailer->Detach();
    EXPECT_FALSE(trailer->coupled());
}

TEST_F(TrailerTest, AMessageWithoutAVehicleChangesNothing) {
    Trailer* trailer = MakeTrailer({0, 1, 0});
    world.Frames(2);
    trailer->gameObject()->SendMessage(Trailer::kAttachMessage);
    trailer->gameObject()->SendMessage(Trailer::kAttachMessage,
                                       static_cast<carphysics::VehicleControl*>(nullptr));
    EXPECT_FALSE(trailer->coupled());
    EXPECT_TRUE(trailer->rigid->isKinematic());
    EXPECT_FALSE(Preferences::HasKey(TrailerAttachPoint::kCoupledKey));
}

}  // namespace
