/*
 * Rides a motorbike in a small physics world and checks its gears, speed limit, drive and brake
 * forces, steering, engine sound and visible wheels. Tests share the rig's world, bike and body:
 * MakeBike comes first, then a frame lets the bike start up, then inputs and a body velocity are
 * set and further frames or direct update calls produce the values compared. MakeBike(false)
 * leaves the wheels hanging in the air, so a push on the body can be measured without tyre grip,
 * while MakeBike(true) puts ground under them. Tuning that start-up reads must be written between
 * MakeBike and the first frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vehicle/MotorbikeRig.h"

using engine::Vector3;

namespace {

// Gear entry i is i times topSpeed / gears, except that the last is topSpeed + 60. With 150 and 6
// gears the step is 25, giving 0, 25, 50, 75, 100, and then 150 + 60 = 210 in place of 125.
struct GearCase {
    float topSpeed;
    int gears;
    std::vector<float> expected;
};

class GearTable : public MotorbikeRig, public ::testing::WithParamInterface<GearCase> {};

TEST_P(GearTable, EachGearBeginsAtItsShareOfTopSpeedAndTheLastIsACeiling) {
    MakeBike(false);
    // Both values go in before the first frame, because the gear table, the cached top speed and
    // the nitro top speed are worked out from them when the bike starts.
    bike->topSpeed = GetParam().topSpeed;
    bike->numberOfGears = GetParam().gears;
    world.Frame();
    EXPECT_EQ(bike->gearSpeeds, GetParam().expected);
    EXPECT_EQ(bike->currentGear, 1);
    EXPECT_EQ(bike->speedLimit, GetParam().topSpeed);
    EXPECT_EQ(bike->topspeedCache, GetParam().topSpeed);
    EXPECT_EQ(bike->nitroTopSpeed, GetParam().topSpeed + bike->nitroAddedSpeed);
}

INSTANTIATE_TEST_SUITE_P(Tables, GearTable,
                         ::testing::Values(GearCase{150, 6, {0, 25, 50, 75, 100, 210}},
                                           GearCase{100, 4, {0, 25, 50, 160}},
                                           GearCase{130, 5, {0, 26, 52, 78, 190}}));

TEST_F(MotorbikeRig, ShiftsAtMostOneGearUpAFrameAndNeverPastTheCeiling) {
    MakeBike(false);
    bike->controllable = true;
    bike->motorInput = 1;
    world.Frames(5);  // the rear wheel spins up in the air
    // An upshift needs a turning rear wheel, so without this the gear sequence below could fail
    // for a reason that has nothing to do with shifting.
    ASSERT_GT(bike->rearWheelCollider->rpm(), 0);
    // The shift reads the speed shown in the previous frame.
    for (int expected : {2, 3, 4, 5, 5, 5}) {
        // Each frame works the shown speed out again from the body, so the wanted value is put
        // back before every step. Speed 250 stays far above the gear entries, yet the gear climbs
        // by one a frame and stops at 5.
        bike->currentSpeed = 250;
        body->SetVelocity({});
        world.Frame();
        EXPECT_EQ(bike->currentGear, expected);
    }
    // Down one gear a frame as well.
    for (int expected : {4, 3, 2, 1, 1}) {
        bike->currentSpeed = 0;
        world.Frame();
        EXPECT_EQ(bike->currentGear, expected);
    }
}

TEST_F(MotorbikeRig, AStillRearWheelNeverShiftsUp) {
    MakeBike(false);
    world.Frame();
    ASSERT_EQ(bike->rearWheelCollider->rpm(), 0);
    bike->currentSpeed = 80;
    body->SetVelocity({});
    world.Frame();
    EXPECT_EQ(bike->currentGear, 1);
}

// A velocity whose speed in the unit is exactly `shown` in floating point.
float VelocityShowing(float shown, float factor) {
    float v = shown / factor;
    // The division may land a float or so away from the wanted product, so v is nudged one
    // representable value at a time, up when the product is too small and down when it is too
    // large. The cap of 64 ends the search when no float gives the exact product, which is why the
    // caller asserts the result.
    for (int i = 0; i < 64 && v * factor != shown; ++i)
        v = std::nextafter(v, v * factor < shown ? 1e9f : 0.0f);
    return v;
}

TEST_F(MotorbikeRig, ShownSpeedRoundsHalvesToTheEvenNeighbour) {
    MakeBike(false);
    world.Frame();
    struct Case {
        Motorbike_Controller::SpeedUnit unit;
        float exact, shown;
    };
    // The ties tell the rounding rule apart: 24.5 goes down to 24 while 25.5 goes up to 26, where
    // rounding halves upwards would give 25 and 26. The 3.6 case shows that other fractions go to
    // the nearest whole number.
    for (Case c : {Case{Motorbike_Controller::SpeedUnit::MPH, 24.5f, 24},
                   Case{Motorbike_Controller::SpeedUnit::MPH, 25.5f, 26},
                   Case{Motorbike_Controller::SpeedUnit::KPH, 2.5f, 2},
                   Case{Motorbike_Controller::SpeedUnit::KPH, 3.5f, 4},
                   Case{Motorbike_Controller::SpeedUnit::KPH, 3.6f, 4}}) {
        bike->_speedUnit = c.unit;
        float v = VelocityShowing(c.exact, bike->SpeedFactor());
        ASSERT_EQ(v * bike->SpeedFactor(), c.exact) << "no exact velocity for " << c.exact;
        // Moving backwards shows that the speed is a magnitude: the result is positive although z
        // is negative.
        body->SetVelocity({0, 0, -v});
        EXPECT_EQ(bike->CalculateSpeed(), c.shown) << c.exact;
        EXPECT_EQ(bike->currentSpeed, c.shown);
    }
}

struct LimitCase {
    Motorbike_Controller::SpeedUnit unit;
    float metresPerSecond;  // what 150 in the unit is
};

class Limiter : public MotorbikeRig, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(Limiter, HoldsTopSpeedInTheBikesUnitEvenWhenNotControllable) {
    MakeBike(false);
    bike->_speedUnit = GetParam().unit;
    world.Frame();
    ASSERT_FALSE(bike->controllable);
    // 80 m/s is about 179 mph or 288 km/h, above the limit of 150 in either unit, so the limiter
    // has to act in both cases. The expected results are about 67.05 and 41.67 m/s.
    Hold({0, 0, 80}, 1);
    world.Frames(3);
    Vector3 v = body->velocity();
    EXPECT_NEAR(v.magnitude(), GetParam().metresPerSecond, 0.05f);
    EXPECT_NEAR(v.normalized().z, 1.0f, 1e-3f);  // kept its direction
    EXPECT_EQ(bike->rearWheelCollider->motorTorque, 0);
}

INSTANTIATE_TEST_SUITE_P(Units, Limiter,
                         ::testing::Values(LimitCase{Motorbike_Controller::SpeedUnit::MPH, 150 / 2.237f},
                                           LimitCase{Motorbike_Controller::SpeedUnit::KPH, 150 / 3.6f}));

TEST_F(MotorbikeRig, NotControllableMeansNoTorqueSteeringOrPushButTheLeanStillFollows) {
    MakeBike(false);
    world.Frame();
    // Throttle and steering are both fully applied, so the zeros below show that the inputs are
    // ignored and not merely absent. The lean comes from the yaw rate instead: a right-hand turn
    // while moving forward gives a negative lean.
    bike->motorInput = 1;
    bike->steerInput = 1;
    Hold({0, 0, 10});
    body->SetAngularVelocity({0, 0.5f, 0});
    world.Frame();
    EXPECT_EQ(bike->rearWheelCollider->motorTorque, 0);
    EXPECT_EQ(bike->frontWheelCollider->steerAngle, 0);
    EXPECT_NEAR(body->velocity().z, 10.0f, 0.01f);  // no boost
    EXPECT_LT(bike->lean, 0);
}

TEST_F(MotorbikeRig, HoldingTheBrakeAtRestReversesUpToTheReverseLimitAndReleasingEndsIt) {
    MakeBike(false);
    bike->controllable = true;
    world.Frame();
    bike->brakeInput = 0.5f;
    Hold({}, 0);
    world.Frame();  // first step: still braking, then found standing: reversing from now on
    EXPECT_TRUE(bike->reversing);
    EXPECT_EQ(bike->speedLimit, 10);
    world.Frame();
    // While reversing, the brake input acts as the reverse throttle: half the input gives half the
    // engine torque with its sign turned, and the brake itself lets go.
    EXPECT_EQ(bike->rearWheelCollider->motorTorque, -bike->engineTorque * 0.5f);
    EXPECT_EQ(bike->rearWheelCollider->brakeTorque, 0);
    // Rolling back faster than the reverse limit: held to 10 in the unit.
    body->SetVelocity({0, 0, -20});
    world.Frames(3);
    EXPECT_NEAR(body->velocity().magnitude(), 10 / bike->SpeedFactor(), 0.05f);
    bike->brakeInput = 0;
    world.Frame();
    EXPECT_FALSE(bike->reversing);
    EXPECT_EQ(bike->speedLimit, bike->topSpeed);
}

struct ForceCase {
    const char* name;
    float startSpeed;  // m/s along the bike's forward axis
    float motor, brake;
    bool controllable;
    float expectedForce;  // N along forward over the step
};

class RideForces : public MotorbikeRig, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(RideForces, PushOnTheBodyMatchesTheInputs) {
    const ForceCase c = GetParam();
    MakeBike(false);
    // Nitro and slipstream would add their own push to the body, so both are off and only boost,
    // brake and coasting drag are left to measure.
    bike->enableNitro = false;
    bike->enableSlipstream = false;
    bike->controllable = c.controllable;
    bike->motorInput = c.motor;
    bike->brakeInput = c.brake;
    world.Frame();
    Hold({0, 0, c.startSpeed});
    world.Frame();
    // The force is recovered from the speed gained in one step, F = dv / dt x mass. The tolerance
    // below allows twice the linear drag, 0.02 against 0.01 per second, plus 2 N for rounding.
    float force = (body->velocity().z - c.startSpeed) / dt * body->mass();
    // Linear drag (0.01 per second) costs a little on top.
    EXPECT_NEAR(force, c.expectedForce, 2.0f + std::fabs(c.startSpeed) * 0.02f * body->mass()) << c.name;
}

// Coasting drag is 250 N against the direction of travel and stops below 1 m/s, so it cannot push
// a nearly still bike back and forth. Brake and boost are all or nothing: an input of 0.2 brakes
// with the full 8000 N and a throttle of 0.3 gets the full 2000 N. Without control even the
// coasting drag is gone.
INSTANTIATE_TEST_SUITE_P(Cases, RideForces,
                         ::testing::Values(ForceCase{"coasting forward at 2 m/s", 2, 0, 0, true, -250},
                                           ForceCase{"coasting backward at 2 m/s", -2, 0, 0, true, 250},
                                           ForceCase{"coasting below 1 m/s", 0.9f, 0, 0, true, 0},
                                           ForceCase{"full brake rolling forward", 10, 0, 1, true, -8000},
                                           ForceCase{"light brake pushes as hard", 10, 0, 0.2f, true, -8000},
                                           ForceCase{"throttle below the limit", 10, 1, 0, true, 2000},
                                           ForceCase{"part throttle gets the whole boost", 10, 0.3f, 0, true,
                                                     2000},
                                           ForceCase{"coasting while not controllable", 2, 0, 0, false, 0}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "coasting below 1 m/s" becomes "coasting_below_1_m_s".
                             // The cast matters because isalnum is undefined for negative char
                             // values.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(MotorbikeRig, BrakingTorqueGoesToTheRearWheelOnly) {
    MakeBike(false);
    bike->controllable = true;
    bike->motorInput = 1;
    world.Frames(2);
    EXPECT_EQ(bike->rearWheelCollider->motorTorque, bike->engineTorque);
    bike->motorInput = 0;
    bike->brakeInput = 1;
    // A rolling bike is needed here: holding the brake at rest would switch to reversing, which
    // puts torque on the rear wheel and releases its brake.
    Hold({0, 0, 10});
    world.Frame();
    EXPECT_EQ(bike->rearWheelCollider->brakeTorque, bike->brakeTorque);
    EXPECT_EQ(bike->rearWheelCollider->motorTorque, 0);
    EXPECT_EQ(bike->frontWheelCollider->brakeTorque, 0);
    ASSERT_NE(bike->brakelightGroup.get(), nullptr);
    EXPECT_TRUE(bike->brakelightGroup->activeSelf());
    bike->brakeInput = 0;
    world.Frame();
    EXPECT_EQ(bike->rearWheelCollider->brakeTorque, 0);
    EXPECT_FALSE(bike->brakelightGroup->activeSelf());
}

TEST_F(MotorbikeRig, SteeringRangeShrinksWithSpeedAndTheRearGetsItsTraction) {
    MakeBike(false);
    bike->controllable = true;
    bike->steerInput = -1;
    world.Frame();
    Hold({0, 0, 0});
    world.Frame();
    EXPECT_NEAR(bike->frontWheelCollider->steerAngle, -30, 1e-4f);
    // At the top speed the range is five sixths of the maximum.
    bike->currentSpeed = bike->topSpeed;
    // Staying 0.01 m/s under the top speed keeps the limiter from cutting in while the steering
    // range is measured.
    body->SetVelocity({0, 0, bike->topSpeed / bike->SpeedFactor() - 0.01f});
    // Update and FixedUpdate are called by hand so that currentSpeed can be written between them;
    // the steering range is then taken at exactly the top speed, whatever Update left there. The
    // range falls from 30 to 30 x 5/6 = 25 degrees.
    bike->Update();
    bike->currentSpeed = bike->topSpeed;
    bike->FixedUpdate();
    EXPECT_NEAR(bike->currentSteerAngle, 25, 1e-3f);
    EXPECT_NEAR(bike->frontWheelCollider->steerAngle, -25, 1e-3f);
    EXPECT_FLOAT_EQ(bike->rearWheelCollider->sidewaysFriction.stiffness, 1.5f);
}

}  // namespace

namespace {

TEST_F(MotorbikeRig, EngineSoundFollowsSpeedAndThrottleAFrameStepAtATime) {
    MakeBike(true);
    world.Frame();
    engine::AudioSource* engineSource = bike->engineAudioSource.get();
    ASSERT_NE(engineSource, nullptr);
    EXPECT_TRUE(engineSource->isPlaying());
    EXPECT_TRUE(engineSource->loop);
    EXPECT_EQ(engineSource->spatialBlend, 1);
    EXPECT_EQ(engineSource->minDistance, 3);
    EXPECT_EQ(engineSource->clip, bike->engineSound);
    ASSERT_FALSE(bike->nitroAudioSource->isPlaying());
    bike->controllable = true;
    bike->motorInput = 1;
    float pitch = engineSource->pitch(), volume = engineSource->volume();
    for (int i = 0; i < 120; ++i) {
        world.Frame();
        // Pitch and volume may move by at most 0.05 a frame, which keeps the sound from jumping at
        // a gear change. The extra 1e-5 only absorbs float rounding.
        EXPECT_LE(std::fabs(engineSource->pitch() - pitch), 0.05f + 1e-5f);
        EXPECT_LE(std::fabs(engineSource->volume() - volume), 0.05f + 1e-5f);
        pitch = engineSource->pitch();
        volume = engineSource->volume();
    }
    // Throttle open: as loud as the source goes; pitch near the gear's share of its range plus one.
    EXPECT_EQ(volume, 1.0f);
    // A speed of 10 in a gear whose entry is 25 aims for 10 / 25 + 1 = 1.4. The gear is never
    // below 1, so the zero at index 0 is not used as a divisor. The wide tolerance is there
    // because the pitch trails a target that moves with the speed.
    float target = bike->currentSpeed / bike->gearSpeeds[static_cast<size_t>(bike->currentGear)] + 1;
    EXPECT_NEAR(pitch, target, 0.2f);
    EXPECT_GT(pitch, 1.0f);
}

TEST_F(MotorbikeRig, VisibleWheelsSpinWithTheirCollidersAndTheFrontAndBarsSteer) {
    MakeBike(true);
    bike->controllable = true;
    bike->motorInput = 1;
    bike->steerInput = 0.5f;
    world.Frames(40);
    ASSERT_GT(bike->rearWheelCollider->rpm(), 10);
    const float steer = bike->frontWheelCollider->steerAngle;
    ASSERT_GT(steer, 5);
    engine::Transform* front = bike->frontWheelTransform.get();
    // Yaw of the wheel's own frame is the steer angle (its spin is about its own x).
    Vector3 axle = front->localRotation() * Vector3::right();
    // A yaw of a degrees turns the right vector into (cos a, 0, -sin a), hence the minus sign on
    // z. Spin about the axle leaves this vector alone, so steering can be read from a turning
    // wheel.
    EXPECT_NEAR(std::atan2(-axle.z, axle.x) * engine::Mathf::Rad2Deg, steer, 0.5f);
    engine::Transform* rear = bike->rearWheelTransform.get();
    engine::Quaternion before = rear->localRotation();
    world.Frame();
    // At the 10 rpm required above, a 0.02 s step turns the wheel 10 / 60 x 360 x 0.02 = 1.2
    // degrees, just over this bound.
    EXPECT_GT(engine::Quaternion::Angle(before, rear->localRotation()), 1.0f);
    // The bars point where the front wheel collider steers, turned in the leaning chassis (so they
    // lean with it: their up is the chassis' up).
    Vector3 bars = bike->handlebars->rotation() * Vector3::forward();
    // The steer angle is applied inside the chassis frame, so the expected direction carries the
    // lean as well. A dot product above 0.9999 allows less than one degree between the two.
    Vector3 wheel = bike->chassis->rotation() *
                    engine::Quaternion::AngleAxis(bike->frontWheelCollider->steerAngle, Vector3::up()) *
                    Vector3::forward();
    EXPECT_GT(Vector3::Dot(bars, wheel), 0.9999f);
    EXPECT_GT(Vector3::Dot(bike->handlebars->up(), bike->chassis->up()), 0.9999f);
    ASSERT_GT(std::fabs(bike->lean), 0.5f) << "the bike must lean for the last check to tell";
}

}  // namespace
