// Scripted rides on the test track: what a player would notice first (the bike flips, wobbles,
// sinks, never reaches its top speed, or will not stop).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/assets/Resources.h"
#include "platform/math/Random.h"
#include "support/PlayerRide.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/Skidmark.h"
#include "vehicle/TestTrack.h"

using engine::Vector3;

namespace {

// What a ride script returns for one frame. The fields default to released controls, so Inputs{1,
// 0, 0} is full throttle with the nitro left off.
struct Inputs {
    float motor = 0, brake = 0, steer = 0;
    bool nitro = false;
};

class RideFixture : public testing_support::PlayerRide<Motorbike_Controller> {
  protected:
    // A reference to the base's pointer, not a copy: it is bound at construction, before SetUp
    // loads the player, and so sees the vehicle once the pointer is set.
    Motorbike_Controller*& bike = vehicle;

    void SetUp() override {
        LoadPlayer(kTestTrackScene);
        // A fatal assertion inside a helper only returns from that helper. Without this check a
        // failed load would go on to dereference the bike.
        if (HasFatalFailure()) return;
        // Nitro only where a test asks for it.
        bike->enableNitro = false;
    }

    // Roll of the body (not the chassis), in degrees from upright, signed.
    float BodyRoll() const { return engine::Mathf::DeltaAngle(0, bike->transform()->eulerAngles().z); }
    // DeltaAngle wraps the Euler angle to a signed one, so 350 becomes -10 and std::fabs of the
    // result is the distance from level.
    float BodyPitch() const { return engine::Mathf::DeltaAngle(0, bike->transform()->eulerAngles().x); }

    // Runs frames with the inputs `script` gives for the time since the ride began, checking after
    // every frame that the bike is still a bike: finite, upright, above the ground.
    void Ride(float seconds, const std::function<Inputs(float)>& script,
              const std::function<void()>& afterFrame = {}) {
        RunChecked(
            seconds, 0.9f, "tipped over",
            [&](float t) {
                // All four inputs are written every frame, so a control the script leaves out is
                // released and not held over from an earlier ride.
                Inputs in = script(t);
                bike->motorInput = in.motor;
                bike->brakeInput = in.brake;
                bike->steerInput = in.steer;
                bike->usingNitro = in.nitro;
            },
            [&] {
                // A failed ASSERT returns from this lambda, so afterFrame does not run on a frame
                // whose state is already broken.
                ASSERT_TRUE(std::isfinite(bike->lean)) << "at " << time;
                ASSERT_LT(std::fabs(BodyRoll()), 1.0f) << "body rolled at " << time;
                // The default argument is an empty std::function, and calling one throws.
                if (afterFrame) afterFrame();
            });
    }
};

TEST_F(RideFixture, FullThrottleClimbsGearsOneToFiveAndTheLimiterHoldsTopSpeed) {
    std::vector<int> gears;
    float reachedTopAt = -1, maxSpeed = 0, maxDrift = 0, maxPitch = 0;
    Ride(
        10,
        [](float) {
            return Inputs{1, 0, 0};
        },
        [&] {
            // Records a gear only when it changes. Hunting between gears would show up as extra
            // entries, such as 1, 2, 3, 2, 3, and fail the exact comparison below.
            if (gears.empty() || bike->currentGear != gears.back()) gears.push_back(bike->currentGear);
            // Latches the first frame at top speed. If that never comes, the value stays at -1 and
            // the lower bound below fails.
            if (reachedTopAt < 0 && bike->currentSpeed >= bike->topSpeed) reachedTopAt = time;
            maxSpeed = std::max(maxSpeed, bike->currentSpeed);
            // Sideways drift is measured from x = 0, so the ride has to start on that line and
            // head along z.
            maxDrift = std::max(maxDrift, std::fabs(bike->transform()->position().x));
            maxPitch = std::max(maxPitch, std::fabs(BodyPitch()));
        });
    EXPECT_EQ(gears, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_GT(reachedTopAt, 4.0f);
    EXPECT_LT(reachedTopAt, 8.0f);
    // The limiter puts the speed back on the limit every step; the shown figure rounds to it.
    EXPECT_LE(maxSpeed, bike->topSpeed + 1);
    // topSpeed is in the units of the shown speed. Dividing by SpeedFactor() gives metres per
    // second, which the body's velocity uses.
    EXPECT_NEAR(body->velocity().magnitude(), bike->topSpeed / bike->SpeedFactor(), 0.5f);
    // Holds its line: no wobble off the straight with the bars straight.
    EXPECT_LT(maxDrift, 0.5f);
    EXPECT_LT(maxPitch, 3.0f);
}

TEST_F(RideFixture, FullBrakeFromTopSpeedStopsUprightInAPlausibleDistanceAndMarksTheRoad) {
    Ride(7.5f, [](float) { return Inputs{1, 0, 0}; });
    // Everything after this measures a stop from top speed, so a bike that has not got there ends
    // the test here.
    ASSERT_GE(bike->currentSpeed, bike->topSpeed - 1);
    auto* marks = world.scene().FindObjectOfType<Skidmark>();
    ASSERT_NE(marks, nullptr);
    // Taken before braking, because the check at the end compares against it: marks the run-up may
    // have left do not count.
    const int marksBefore = marks->markIndex;
    const Vector3 from = bike->transform()->position();
    auto* lights = bike->brakelightGroup.get();
    ASSERT_NE(lights, nullptr);
    // The lights must be off under throttle, otherwise seeing them on later would not show that
    // the brake lit them.
    EXPECT_FALSE(lights->activeSelf());
    float stoppedAt = -1, stopDistance = 0, maxPitch = 0;
    bool lightsShown = false;
    Ride(
        6,
        [](float) {
            return Inputs{0, 1, 0};
        },
        [&] {
            lightsShown = lightsShown || lights->activeSelf();
            maxPitch = std::max(maxPitch, std::fabs(BodyPitch()));
            // Latched once, at the first frame below 0.5 m/s. The brake stays held and the bike
            // then backs up, so a later reading would give the wrong distance.
            if (stoppedAt < 0 && body->velocity().magnitude() < 0.5f) {
                stoppedAt = time;
                stopDistance = (bike->transform()->position() - from).magnitude();
            }
            // One wheel may lift under hard braking, but not both at once.
            ASSERT_TRUE(bike->frontWheelCollider->isGrounded() || bike->rearWheelCollider->isGrounded());
        });
    ASSERT_GT(stoppedAt, 0) << "never stopped";
    // 67 m/s at about three g: roughly 70 to 80 metres.
    EXPECT_GT(stopDistance, 40.0f);
    // Distance is v * v / 2a: 67 * 67 / (2 * 29.4) is about 76 m, well inside both bounds.
    EXPECT_LT(stopDistance, 120.0f);
    EXPECT_LT(maxPitch, 5.0f);
    EXPECT_TRUE(lightsShown);
    EXPECT_NE(marks->markIndex, marksBefore) << "a hard stop leaves no skid marks";
    // Still holding the brake once stopped: the bike backs up, held to the reverse limit.
    EXPECT_TRUE(bike->reversing);
    EXPECT_LE(bike->currentSpeed, 11.0f);
    // The speed limit above would also pass for a bike standing still; a negative local z shows
    // that it really moves backwards.
    EXPECT_LT(bike->velocityDir.z, 0.0f);
}

// One direction of turn. Multiplying lean by leanSign makes a lean into the bend positive both
// ways: -35 in a right turn becomes 35.
struct CircleCase {
    float steer;
    float leanSign;  // into the bend: negative lean for a right turn
};

class CircleRide : public RideFixture, public ::testing::WithParamInterface<CircleCase> {};

TEST_P(CircleRide, FullSteerAtModerateSpeedLeansIntoTheBendAndStaysUpFor30Seconds) {
    const CircleCase c = GetParam();
    Ride(3, [](float) { return Inputs{1, 0, 0}; });
    const Vector3 entry = bike->transform()->position();
    float yawTravel = 0, lastYaw = bike->transform()->eulerAngles().y, farthest = 0;
    float minLeanSigned = 1e9f;
    Ride(
        30,
        [&](float) {
            return Inputs{0.4f, 0, c.steer};
        },
        [&] {
            float yaw = bike->transform()->eulerAngles().y;
            // Yaw wraps at 360, so the turn is summed from small signed differences: from 359 to 2
            // adds 3, not -357. This holds while the bike turns less than half a circle per frame.
            yawTravel += engine::Mathf::DeltaAngle(lastYaw, yaw);
            lastYaw = yaw;
            farthest = std::max(farthest, (bike->transform()->position() - entry).magnitude());
            // Leaves out the early part, while the bike is still rolling into the bend. After that
            // the smallest value counts, so a single swing upright or outwards fails the test.
            if (time > 8) minLeanSigned = std::min(minLeanSigned, bike->lean * c.leanSign);
            ASSERT_TRUE(bike->frontWheelCollider->isGrounded() && bike->rearWheelCollider->isGrounded())
                << time;
        });
    // Many full turns in the steered direction, on a circle that stays put.
    EXPECT_GT(yawTravel * c.steer, 360.0f * 5);
    // A fixed circle through the entry point never gets farther from it than its own diameter; one
    // that wanders off would keep raising this distance.
    EXPECT_LT(farthest, 120.0f);
    EXPECT_GT(minLeanSigned, 20.0f);
    EXPECT_LE(std::fabs(bike->lean), bike->maxLeanAngle);
    // The lean has to be held while riding, not by a bike that has scrubbed its speed away.
    EXPECT_GT(bike->currentSpeed, 10.0f);
}

INSTANTIATE_TEST_SUITE_P(BothWays, CircleRide, ::testing::Values(CircleCase{1, -1}, CircleCase{-1, 1}));

TEST_F(RideFixture, RandomBoundedInputsFor120SecondsNeverUpsetTheBike) {
    // A fixed seed makes the ride repeatable. Adding, removing or reordering the random draws
    // below changes the whole ride.
    engine::Random::InitState(20261223);
    Inputs current;
    float nextChange = 0;
    const Vector3 centre{100, 0, 300};
    Ride(120, [&](float t) {
        // nextChange starts at 0, so the first frame draws inputs; each draw is then held for 0.2
        // to 1.5 seconds.
        if (t >= nextChange) {
            nextChange = t + engine::Random::Range(0.2f, 1.5f);
            current.motor = engine::Random::value() < 0.7f ? engine::Random::Range(0.0f, 1.0f) : 0.0f;
            current.brake = engine::Random::value() < 0.25f ? engine::Random::Range(0.0f, 1.0f) : 0.0f;
            current.steer = engine::Random::Range(-1.0f, 1.0f);
            current.nitro = engine::Random::value() < 0.2f;
        }
        // The steering override works on a copy, so the drawn steering takes effect again once the
        // bike is back within range.
        Inputs in = current;
        // Keep to the terrain: far from the middle, steer back towards it.
        Vector3 toCentre = centre - bike->transform()->position();
        toCentre.y = 0;
        if (toCentre.magnitude() > 300) {
            // The sign tells which side the centre is on. Heading along +z with the centre towards
            // +x, the dot product is positive and the bike steers right. With the centre exactly
            // behind it is 0, and the bike turns left.
            float side = Vector3::Dot(bike->transform()->right(), toCentre.normalized());
            in.steer = side > 0 ? 1.0f : -1.0f;
        }
        return in;
    });
    EXPECT_GE(bike->nitroCapacity, 0.0f);
    EXPECT_LE(bike->nitroCapacity, 1.0f);
    EXPECT_GE(bike->currentGear, 1);
    // The highest gear is numberOfGears - 1, the same one EveryBike expects at top speed.
    EXPECT_LE(bike->currentGear, bike->numberOfGears - 1);
}

TEST_F(RideFixture, GrassSlowsTheBikeDownAgainstTheRoad) {
    auto topAfter = [&](Vector3 start) {
        // Both runs use the same bike, so the second must not inherit the speed of the first.
        body->SetVelocity({});
        bike->transform()->SetPositionAndRotation(start, engine::Quaternion::identity());
        float best = 0;
        Ride(
            6,
            [](float) {
                return Inputs{1, 0, 0};
            },
            [&] { best = std::max(best, bike->currentSpeed); });
        return best;
    };
    const TestTrackLayout& layout = TestTrackGeometry();
    float onGrass = topAfter(layout.offRoadStart);
    float onRoad = topAfter(layout.start);
    EXPECT_LT(onGrass, onRoad * 0.8f) << "grass " << onGrass << " road " << onRoad;
    // And coasting on grass stops the bike far sooner than on the road.
    auto coastFrom = [&](Vector3 start) {
        bike->transform()->SetPositionAndRotation(start, engine::Quaternion::identity());
        body->SetVelocity(Vector3::forward() * 20.0f);
        Ride(4, [](float) { return Inputs{0, 0, 0}; });
        return body->velocity().magnitude();
    };
    // The two calls may run in either order; each sets its own start and speed. If the road leaves
    // 18 m/s, grass must leave less than 13.
    EXPECT_LT(coastFrom(layout.offRoadStart), coastFrom(layout.start) - 5.0f);
}

TEST_F(RideFixture, NitroRaisesTheTopSpeedWhileItBurnsAndRefillsAfterwards) {
    // SetUp switches nitro off, so this test turns it back on.
    bike->enableNitro = true;
    Ride(8, [](float) { return Inputs{1, 0, 0}; });
    const float plain = body->velocity().magnitude();
    ASSERT_NEAR(bike->currentSpeed, bike->topSpeed, 1.0f);
    float fastest = 0;
    Ride(
        3.5f,
        [](float) {
            return Inputs{1, 0, 0, true};
        },
        [&] { fastest = std::max(fastest, body->velocity().magnitude()); });
    EXPECT_GT(fastest, plain + 4.0f);
    EXPECT_LE(bike->currentSpeed, bike->nitroTopSpeed + 1);
    // Draining is linear from a full tank of 1: a rate of 0.2 per second would leave 1 - 0.7 =
    // 0.3.
    EXPECT_NEAR(bike->nitroCapacity, 1.0f - 3.5f * bike->nitroDepletionRate, 0.05f);
    const float drained = bike->nitroCapacity;
    Ride(2, [](float) { return Inputs{1, 0, 0}; });
    // Compared exactly: the raised limit must be put back to the stored value, not merely come
    // close to it.
    EXPECT_EQ(bike->topSpeed, bike->topspeedCache);
    EXPECT_NEAR(bike->nitroCapacity, drained + 2 * bike->nitroRegenerationRate, 0.03f);
    // Once the extra speed is gone the limiter brings it back to the plain top speed.
    EXPECT_NEAR(body->velocity().magnitude(), plain, 0.6f);
}

}  // namespace

namespace {

class EveryBike : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryBike, ReachesItsOwnTopSpeedStraightAndStopsUpright) {
    testing_support::HeadlessWorld world;
    ASSERT_TRUE(world.engine().LoadSceneNow(kTestTrackScene));
    // The scene's own player is removed at once, before the new bike is created, so the variant
    // under test is the one being ridden.
    world.scene().DestroyImmediate(world.scene().FindWithTag("Player"));
    engine::GameObject* t = engine::Resources::LoadTemplate("PlayerVehicles/" + GetParam());
    ASSERT_NE(t, nullptr);
    engine::GameObject* go =
        world.scene().Instantiate(*t, TestTrackGeometry().start, engine::Quaternion::identity());
    auto* bike = go->GetComponent<Motorbike_Controller>();
    auto* body = go->GetComponent<engine::Rigidbody>();
    bike->controllable = true;
    // Set once and left: unlike Ride, this test does not write the inputs each frame.
    bike->motorInput = 1;
    float worstRoll = 0, worstPitch = 0;
    // The worst angles are captured by reference, so they cover both the acceleration and the
    // braking.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            world.Frame();
            Vector3 e = go->transform()->eulerAngles();
            worstRoll = std::max(worstRoll, std::fabs(engine::Mathf::DeltaAngle(0, e.z)));
            worstPitch = std::max(worstPitch, std::fabs(engine::Mathf::DeltaAngle(0, e.x)));
        }
    };
    frames(60 * 9);
    EXPECT_NEAR(bike->currentSpeed, bike->topSpeed, 1.0f);
    EXPECT_EQ(bike->currentGear, bike->numberOfGears - 1);
    EXPECT_LT(std::fabs(go->transform()->position().x), 0.5f);
    bike->motorInput = 0;
    bike->brakeInput = 1;
    frames(60 * 4);
    // Not zero, because a brake held past the stop sends the bike into reverse.
    EXPECT_LT(bike->currentSpeed, 12.0f);
    EXPECT_LT(worstRoll, 1.0f);
    EXPECT_LT(worstPitch, 5.0f);
    EXPECT_GT(go->transform()->position().y, -0.3f);
    EXPECT_TRUE(std::isfinite(body->velocity().magnitude()));
}

// Each name is appended to "PlayerVehicles/", so it has to match a template there.
INSTANTIATE_TEST_SUITE_P(Variants, EveryBike, ::testing::Values("Strada", "Falco", "Terra"));

}  // namespace
