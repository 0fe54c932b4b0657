// The slipstream: a bike at speed on the throttle is pulled along behind another racer on its
// ray, and by nothing else; and the scene's gathering of where the racers are, which spares the
// bikes that have nobody near them their ray.
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "vehicle/MotorbikeRig.h"
#include "vehicle/RacerProximity.h"
#include "vehicle/VehicleHooks.h"

using engine::Vector3;

namespace {

// Marks a root object as a racer, as a racer's race record does.
class RacerMark : public engine::Component, public SlipstreamRacer {
    ENGINE_COMPONENT(RacerMark)
};

struct PullCase {
    const char* name;
    bool racer;   // the box ahead is a racer (otherwise a wall)
    Vector3 at;   // where the box stands, from the bike's ray origin
    float speed;  // m/s, straight ahead
    float throttle;
    bool pulled;
};

class SlipstreamPull : public MotorbikeRig, public ::testing::WithParamInterface<PullCase> {
  protected:
    // The bike's speed gained in one step at `speed` m/s, with a box (or nothing) about.
    float Gain(const PullCase& c, bool withBox) {
        MakeBike(false);
        bike->controllable = true;
        bike->enableNitro = false;
        if (withBox) {
            engine::GameObject* box = world.Create(c.racer ? "Racer" : "Wall");
            box->transform()->SetPosition(bike->transform()->position() +
                                          Vector3{0, bike->slipstreamRayHeight, 0} + c.at);
            box->AddComponent<engine::BoxCollider>()->size = {1.5f, 1.5f, 1.5f};
            if (c.racer) box->AddComponent<RacerMark>();
        }
        world.Frame();
        bike->motorInput = c.throttle;
        Hold({0, 0, c.speed});
        world.Frame();
        return body->velocity().z - c.speed;
    }
};

TEST_P(SlipstreamPull, OnlyBehindARacerOnTheRayAtSpeedOnTheThrottle) {
    const PullCase c = GetParam();
    const float alone = Gain(c, false);
    world.scene().Destroy(bike->gameObject());
    world.Frame();
    const float withBox = Gain(c, true);
    const float pull = (withBox - alone) / dt;
    EXPECT_NEAR(pull, c.pulled ? bike->slipstreamStrength : 0.0f, 0.2f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SlipstreamPull,
                         ::testing::Values(PullCase{"racer ahead", true, {0, 0, 10}, 25, 1, true},
                                           PullCase{
                                               "racer at the end of the ray", true, {0, 0, 19}, 25, 1, true},
                                           PullCase{"racer beyond the ray", true, {0, 0, 28}, 25, 1, false},
                                           PullCase{"racer alongside", true, {3, 0, 2}, 25, 1, false},
                                           PullCase{"racer well to the side", true, {9, 0, 10}, 25, 1, false},
                                           PullCase{"racer behind", true, {0, 0, -6}, 25, 1, false},
                                           PullCase{"wall ahead", false, {0, 0, 10}, 25, 1, false},
                                           PullCase{"too slow", true, {0, 0, 10}, 15, 1, false},
                                           PullCase{"throttle closed", true, {0, 0, 10}, 25, 0, false}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(RacerProximity, AnswersForWhereTheRacersStandThisStep) {
    testing_support::HeadlessWorld world{engine::EngineOptions{true, 0.02f, 0.02f, 0.1f}};
    auto racer = [&](const char* name, Vector3 at) {
        engine::GameObject* go = world.Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<RacerMark>();
        return go->transform();
    };
    engine::Transform* me = racer("me", {0, 0, 0});
    engine::Transform* near = racer("near", {3, 0, 4});  // 5 m away
    racer("far", {-40, 0, 0});
    // A racer's child object is the racer too: its root is what counts.
    engine::GameObject* part = world.Create("part", near);
    part->AddComponent<RacerMark>();
    RacerProximity* racers = world.scene().GetSystem<RacerProximity>();
    ASSERT_NE(racers, nullptr);
    EXPECT_TRUE(racers->AnyRacerWithin({0, 0, 0}, 5.0f, me));
    EXPECT_FALSE(racers->AnyRacerWithin({0, 0, 0}, 4.9f, me));
    EXPECT_FALSE(racers->AnyRacerWithin({3, 0, 4}, 4.0f, near)) << "itself does not count";
    EXPECT_TRUE(racers->AnyRacerWithin({-30, 0, 0}, 10.0f, me));
    // Along a segment: the distance to the nearest point of it, its ends included.
    EXPECT_TRUE(racers->AnyRacerNearSegment({0, 0, -50}, {0, 0, 50}, 3.0f, me));
    EXPECT_FALSE(racers->AnyRacerNearSegment({0, 0, -50}, {0, 0, 50}, 2.9f, me));
    EXPECT_TRUE(racers->AnyRacerNearSegment({-60, 0, 0}, {-45, 0, 0}, 5.0f, me));
    EXPECT_FALSE(racers->AnyRacerNearSegment({-60, 0, 0}, {-46, 0, 0}, 5.0f, me));
    // The racers are gathered once a step: one that moved is seen where it went after the step.
    near->SetPosition({100, 0, 0});
    EXPECT_TRUE(racers->AnyRacerWithin({0, 0, 0}, 5.0f, me)) << "still this step's gathering";
    world.Frame();
    EXPECT_FALSE(racers->AnyRacerWithin({0, 0, 0}, 5.0f, me));
    EXPECT_TRUE(racers->AnyRacerWithin({100, 0, 0}, 1.0f, me));
}

}  // namespace
