// The test track with one physics step per frame, and a way to hold the player's bike at a chosen
// velocity so that its wheels see a chosen slip.
#pragma once

#include <gtest/gtest.h>

#include "platform/physics/MeshCollider.h"
#include "support/HeadlessWorld.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/TestTrack.h"

class TrackRig : public ::testing::Test {
  protected:
    testing_support::HeadlessWorld world{engine::EngineOptions{true, 0.02f, 0.02f, 0.1f}};
    Motorbike_Controller* bike = nullptr;
    engine::Rigidbody* body = nullptr;

    void SetUp() override {
        ASSERT_TRUE(world.engine().LoadSceneNow(kTestTrackScene));
        engine::GameObject* player = world.scene().FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        bike = player->GetComponent<Motorbike_Controller>();
        body = player->GetComponent<engine::Rigidbody>();
        // The tests drive the bike by its velocity, not its inputs.
        bike->controllable = false;
        world.Frames(20);  // settle on the suspension
    }

    void PlaceAt(engine::Vector3 p) {
        bike->transform()->SetPositionAndRotation(p, engine::Quaternion::identity());
        body->SetVelocity({});
        body->SetAngularVelocity({});
        world.Frames(15);
    }

    // Frames with the body held at a velocity given in the bike's own axes (x right, z forward).
    void Drive(engine::Vector3 local, int frames) {
        for (int i = 0; i < frames; ++i) {
            body->SetVelocity(bike->transform()->TransformDirection(local));
            body->SetAngularVelocity({});
            world.Frame();
        }
    }

    engine::MeshCollider* RoadCollider() {
        return world.scene().Find("Road")->GetComponent<engine::MeshCollider>();
    }
};
