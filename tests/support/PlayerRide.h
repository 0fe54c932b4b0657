// A scripted ride of the player's vehicle on a test track, frame by frame, with the checks every
// ride makes after each frame: the vehicle stays finite, on its wheels and above the ground.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/core/Core.h"
#include "platform/physics/Rigidbody.h"
#include "support/HeadlessWorld.h"

namespace testing_support {

template <class Controller>
class PlayerRide : public ::testing::Test {
  protected:
    HeadlessWorld world;
    Controller* vehicle = nullptr;  // the controller on the object tagged "Player"
    engine::Rigidbody* body = nullptr;
    float time = 0;  // s ridden so far

    // Loads the track scene and takes the player's controller and body from it.
    void LoadPlayer(const std::string& scene) {
        ASSERT_TRUE(world.engine().LoadSceneNow(scene));
        engine::GameObject* player = world.scene().FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        vehicle = player->template GetComponent<Controller>();
        body = player->template GetComponent<engine::Rigidbody>();
        ASSERT_NE(vehicle, nullptr);
        ASSERT_NE(body, nullptr);
    }

    // Runs frames of 1/60 s for `seconds`: `setInputs(t)` before each, with the time since this
    // ride began, then the checks, then `afterFrame`. The vehicle counts as turned over (`overWhat`
    // in the message) once the y of its up axis falls below `minUp`. Stops at the first failure.
    void RunChecked(float seconds, float minUp, const char* overWhat,
                    const std::function<void(float)>& setInputs, const std::function<void()>& afterFrame) {
        const float dt = 1.0f / 60.0f;
        for (float t = 0; t < seconds; t += dt) {
            setInputs(t);
            world.Frame();
            time += dt;
            const engine::Vector3 at = vehicle->transform()->position();
            const engine::Vector3 v = body->velocity();
            ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << "at " << time;
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << "at " << time;
            ASSERT_GT(vehicle->transform()->up().y, minUp) << overWhat << " at " << time;
            ASSERT_GT(at.y, -0.3f) << "sank into the ground at " << time;
            if (afterFrame) afterFrame();
            if (HasFatalFailure()) return;
        }
    }
};

}  // namespace testing_support
