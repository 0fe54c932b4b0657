/*
 * Measures the slipstream as an extra forward acceleration on top of what the bike would have
 * anyway. The table at the bottom feeds one parameterised test: it builds a collider on a child of
 * the object ahead, sets the gap, holds the bike at a speed and takes the velocity gained in one
 * frame. Each losing case changes one condition of the winning one, so a failure points at that
 * condition.
 */
#include <gtest/gtest.h>

#include "platform/core/Layers.h"
#include "progress/Statistics.h"
#include "vehicle/MotorbikeRig.h"

using engine::Vector3;

namespace {

struct SlipstreamCase {
    const char* name;
    float gap;    // m from the bike to the racer ahead
    float speed;  // m/s
    float motor;
    bool racer;         // the thing ahead is a racer (carries statistics on its root)
    const char* layer;  // layer of the collider ahead
    bool pulls;
};

class Slipstream : public MotorbikeRig, public ::testing::WithParamInterface<SlipstreamCase> {};

TEST_P(Slipstream, PullsOnlyBehindARacerWithinReachAtSpeedOnTheThrottle) {
    const SlipstreamCase c = GetParam();
    MakeBike(false);
    bike->controllable = true;
    bike->enableNitro = false;
    ASSERT_TRUE(bike->enableSlipstream);
    engine::GameObject* ahead = world.Create("Ahead");
    if (c.racer) ahead->AddComponent<Vorn::Statistics>();
    engine::GameObject* shape = world.Create("Shape", ahead->transform());
    shape->layer = engine::Layers::NameToLayer(c.layer);
    shape->AddComponent<engine::BoxCollider>()->size = {2, 3, 2};
    world.Frame();
    bike->motorInput = c.motor;
    // The racer ahead keeps the same gap while the bike is measured.
    auto place = [&] {
        // The box is 2 m deep, so its centre goes 1 m past the gap: for a gap of 10 the centre is
        // at 11 and the near face at 10.
        ahead->transform()->SetPosition(bike->transform()->position() + Vector3{0, 0.8f, c.gap + 1});
    };
    place();
    Hold({0, 0, c.speed}, 2);
    place();
    world.Frame();
    float accel = (body->velocity().z - c.speed) / dt;
    // Without a slipstream the body gains boost / mass on the throttle and loses 250 / mass with
    // it closed. Only the remainder counts as pull.
    float plain = c.motor > 0 ? bike->boost / body->mass() : -250 / body->mass();
    EXPECT_NEAR(accel - plain, c.pulls ? bike->slipstreamStrength : 0.0f, 0.3f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Slipstream,
    ::testing::Values(SlipstreamCase{"racer ahead", 10, 20, 1, true, "Default", true},
                      SlipstreamCase{"racer on the ignore layer", 10, 20, 1, true, "IgnoreCollision", false},
                      SlipstreamCase{"wall ahead", 10, 20, 1, false, "Default", false},
                      SlipstreamCase{"racer beyond reach", 25, 20, 1, true, "Default", false},
                      SlipstreamCase{"too slow", 10, 15, 1, true, "Default", false},
                      SlipstreamCase{"throttle closed", 10, 20, 0, true, "Default", false}),
    [](const auto& info) {
        // GoogleTest refuses spaces in parameter names, so "racer ahead" becomes "racer_ahead".
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace
