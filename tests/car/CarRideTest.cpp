// Scripted drives of the default car on the test track: what a driver would notice first (it rolls
// over, never shifts, will not stop, cannot hold a bend or a slide).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "car/CarBuilder.h"
#include "car/Car_Controller.h"
#include "platform/math/Random.h"
#include "support/PlayerRide.h"

using engine::Vector3;

namespace {

struct Pedals {
    float throttle = 0, brake = 0, steer = 0, handbrake = 0;
};

class CarRide : public testing_support::PlayerRide<Car_Controller> {
  protected:
    Car_Controller*& car = vehicle;

    void SetUp() override {
        LoadPlayer(kCarTestTrackScene);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(car->controllable);
    }

    float Speed() const { return body->velocity().magnitude(); }
    // Puts the car at rest in the middle of the skid pad, facing +z.
    void OnTheSkidPad() {
        car->transform()->SetPositionAndRotation(kSkidPadCentre + Vector3(0, 0.3f, -40),
                                                 engine::Quaternion::identity());
        body->SetVelocity({});
        body->SetAngularVelocity({});
        world.Frames(30);
    }

    // Runs frames with the pedals `script` gives, checking after every frame that the car is still
    // a car: finite, wheels down, above the ground.
    void Drive(float seconds, const std::function<Pedals(float)>& script,
               const std::function<void()>& afterFrame = {}) {
        RunChecked(
            seconds, 0.7f, "rolled over",
            [&](float t) {
                Pedals p = script(t);
                car->throttleInput = p.throttle;
                car->brakeInput = p.brake;
                car->steerInput = p.steer;
                car->handbrakeInput = p.handbrake;
            },
            afterFrame);
    }
};

TEST_F(CarRide, FullThrottleShiftsUpThroughTheGearsAndReachesHighSpeed) {
    std::vector<int> gears;
    float hundredAt = -1, maxSideways = 0;
    const float startX = car->transform()->position().x;
    Drive(
        16,
        [](float) {
            return Pedals{1, 0, 0, 0};
        },
        [&] {
            if (gears.empty() || car->currentGear != gears.back()) gears.push_back(car->currentGear);
            if (hundredAt < 0 && Speed() >= 100 / 3.6f) hundredAt = time;
            maxSideways = std::max(maxSideways, std::fabs(car->transform()->position().x - startX));
        });
    ASSERT_GE(gears.size(), 4u);
    for (size_t i = 0; i < gears.size(); ++i)
        EXPECT_EQ(gears[i], static_cast<int>(i) + 1) << "shifts one up at a time";
    EXPECT_GT(hundredAt, 3.0f) << "0-100 km/h";
    EXPECT_LT(hundredAt, 9.0f) << "0-100 km/h";
    EXPECT_GT(Speed(), 45.0f);
    EXPECT_LE(Speed(), car->car.topSpeed + 0.6f);
    EXPECT_LE(car->engineRPM, car->car.maxRPM + 250);
    EXPECT_LT(maxSideways, 1.0f) << "holds its line with the wheel straight";
}

// The brake held on past the stop is the reverse throttle: the car then backs up, on the same line.
TEST_F(CarRide, FullBrakeStopsStraightInAPlausibleDistanceThenBacksUpStraight) {
    Drive(6, [](float) { return Pedals{1, 0, 0, 0}; });
    const float from = Speed();
    ASSERT_GT(from, 25.0f);
    const Vector3 start = car->transform()->position();
    const float heading = car->transform()->eulerAngles().y;
    auto* lights = car->brakelightGroup.get();
    ASSERT_NE(lights, nullptr);
    bool lightsShown = false;
    float stopDistance = -1, turnedStopping = 0, turnedReversing = 0, reverseSpeed = 0;
    Drive(
        8,
        [](float) {
            return Pedals{0, 1, 0, 0};
        },
        [&] {
            lightsShown = lightsShown || lights->activeSelf();
            const float turned =
                std::fabs(engine::Mathf::DeltaAngle(heading, car->transform()->eulerAngles().y));
            if (stopDistance < 0 && Speed() < 0.5f)
                stopDistance = (car->transform()->position() - start).magnitude();
            float& worst = stopDistance < 0 ? turnedStopping : turnedReversing;
            worst = std::max(worst, turned);
            if (car->reversing) reverseSpeed = std::max(reverseSpeed, Speed());
        });
    ASSERT_GT(stopDistance, 0) << "never stopped";
    // About 1 g: v^2 / 2g, with a little for the brakes coming on.
    const float ideal = from * from / (2 * 9.81f);
    EXPECT_GT(stopDistance, ideal * 0.7f);
    EXPECT_LT(stopDistance, ideal * 1.8f);
    // Even brakes and an even drive turn a car on a level road by next to nothing.
    EXPECT_LT(turnedStopping, 1.0f) << "stops straight";
    EXPECT_GT(reverseSpeed, 5.0f) << "the held brake backs the car up once it stands";
    EXPECT_LT(turnedReversing, 1.0f) << "backs up straight";
    EXPECT_TRUE(lightsShown);
}

// Steady throttle and a fixed lock: round and round on one spot.
TEST_F(CarRide, HoldsACircleBothWays) {
    for (float steer : {1.0f, -1.0f}) {
        SCOPED_TRACE(steer);
        SetUp();
        OnTheSkidPad();
        Drive(3, [](float) { return Pedals{0.6f, 0, 0, 0}; });
        const Vector3 entry = car->transform()->position();
        float yawTravel = 0, lastYaw = car->transform()->eulerAngles().y, farthest = 0;
        Drive(
            25,
            [&](float) {
                return Pedals{Speed() < 12 ? 0.5f : 0.0f, 0, steer, 0};
            },
            [&] {
                const float yaw = car->transform()->eulerAngles().y;
                yawTravel += engine::Mathf::DeltaAngle(lastYaw, yaw);
                lastYaw = yaw;
                farthest = std::max(farthest, (car->transform()->position() - entry).magnitude());
            });
        EXPECT_GT(yawTravel * steer, 360.0f * 3) << "turns round and round the steered way";
        EXPECT_LT(farthest, 80.0f) << "on a circle that stays put";
        EXPECT_GT(Speed(), 6.0f);
    }
    EXPECT_LT(std::fabs(car->currentSteerAngle), car->car.maxSteerAngle + 0.01f);
}

// A flick of the handbrake into a bend, then throttle and counter-steer: the tail stays out and the
// car keeps scoring a drift.
TEST_F(CarRide, AHandbrakeFlickStartsASlideTheDriverHoldsForFiveSeconds) {
    OnTheSkidPad();
    Drive(4, [](float) { return Pedals{0.8f, 0, 0, 0}; });
    ASSERT_GT(Speed(), 14.0f);
    float drifting = 0, longest = 0, run = 0, maxSlip = 0;
    Drive(
        7,
        [&](float t) {
            if (t < 0.6f) return Pedals{0.4f, 0, 1, 1};  // turn in to the right and flick
            // The nose is now right of the travel (negative slip). Hold about 25 degrees of it:
            // steer against the slide when it grows, into the bend when it closes; the throttle
            // keeps the tail out.
            const float slip = car->slipAngle;
            const float steer = engine::Mathf::Clamp((slip + 25.0f) * 0.05f, -1.0f, 1.0f);
            const float throttle = engine::Mathf::Clamp(0.5f + (25.0f - std::fabs(slip)) * 0.03f, 0.2f, 1.0f);
            return Pedals{throttle, 0, steer, 0};
        },
        [&] {
            maxSlip = std::max(maxSlip, std::fabs(car->slipAngle));
            if (car->drifting) {
                drifting += 1.0f / 60.0f;
                run += 1.0f / 60.0f;
                longest = std::max(longest, run);
            } else {
                run = 0;
            }
        });
    EXPECT_GT(longest, 5.0f) << "drifting " << drifting << " s in all, slip up to " << maxSlip;
    EXPECT_LT(maxSlip, 80.0f) << "a slide, not a spin";
    EXPECT_GT(Speed(), 5.0f);
}

TEST_F(CarRide, RandomBoundedInputsFor120SecondsNeverUpsetTheCar) {
    engine::Random::InitState(20261226);
    Pedals current;
    float nextChange = 0;
    const Vector3 centre{100, 0, 300};
    Drive(120, [&](float t) {
        if (t >= nextChange) {
            nextChange = t + engine::Random::Range(0.2f, 1.5f);
            current.throttle = engine::Random::value() < 0.7f ? engine::Random::Range(0.0f, 1.0f) : 0.0f;
            current.brake = engine::Random::value() < 0.25f ? engine::Random::Range(0.0f, 1.0f) : 0.0f;
            current.steer = engine::Random::Range(-1.0f, 1.0f);
            current.handbrake = engine::Random::value() < 0.15f ? 1.0f : 0.0f;
        }
        Pedals in = current;
        // Keep to the terrain: far from the middle, steer back towards it.
        Vector3 toCentre = centre - car->transform()->position();
        toCentre.y = 0;
        if (toCentre.magnitude() > 300) {
            const float side = Vector3::Dot(car->transform()->right(), toCentre.normalized());
            in.steer = side > 0 ? 1.0f : -1.0f;
        }
        return in;
    });
    EXPECT_GE(car->currentGear, 1);
    EXPECT_LE(car->currentGear, car->NumberOfGears());
}

}  // namespace
