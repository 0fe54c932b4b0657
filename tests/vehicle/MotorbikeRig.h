// A bike from the game's templates in a scene of its own, for tests of the controller's steps.
// Without ground the wheels hang in the air and gravity can be switched off, so the only forces on
// the body are the controller's own and a velocity change over one step measures them.
#pragma once

#include <gtest/gtest.h>

#include "platform/assets/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "support/HeadlessWorld.h"
#include "vehicle/Motorbike_Controller.h"

class MotorbikeRig : public ::testing::Test {
  protected:
    // One physics step per frame, so one frame is one step of exactly 0.02 s.
    testing_support::HeadlessWorld world{engine::EngineOptions{true, 0.02f, 0.02f, 0.1f}};
    Motorbike_Controller* bike = nullptr;
    engine::Rigidbody* body = nullptr;
    static constexpr float dt = 0.02f;

    // Builds the bike; `ground` adds a flat floor under it, otherwise it floats without gravity.
    void MakeBike(bool ground, const char* variant = "Strada") {
        if (ground) {
            engine::GameObject* floor = world.Create("Floor");
            floor->transform()->SetPosition({0, -0.5f, 0});
            floor->AddComponent<engine::BoxCollider>()->size = {400, 1, 400};
        }
        engine::GameObject* t = engine::Resources::LoadTemplate(std::string("PlayerVehicles/") + variant);
        ASSERT_NE(t, nullptr);
        engine::GameObject* go =
            world.scene().Instantiate(*t, {0, ground ? 0.05f : 50.0f, 0}, engine::Quaternion::identity());
        bike = go->GetComponent<Motorbike_Controller>();
        body = go->GetComponent<engine::Rigidbody>();
        ASSERT_NE(bike, nullptr);
        ASSERT_NE(body, nullptr);
        if (!ground) body->SetUseGravity(false);
    }

    // Holds the body at `v` (and no spin) for a few steps so that everything the controller derives
    // from the velocity (speed, local velocity) has caught up.
    void Hold(engine::Vector3 v, int frames = 3) {
        for (int i = 0; i < frames; ++i) {
            body->SetVelocity(v);
            body->SetAngularVelocity({});
            world.Frame();
        }
        body->SetVelocity(v);
        body->SetAngularVelocity({});
    }
};
