// The wheel collider on a two-wheeled rig with its roll frozen, as the bikes use it: spring 60000,
// damper 4500, wheel mass 150, 250 kg body, 0.02 s steps.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "PhysicsTestSupport.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"

using namespace engine;
using physics_test::Ground;
using physics_test::PhysicsOf;
using physics_test::Steps;

namespace {

constexpr float kMass = 250, kSpring = 60000, kRadius = 0.3f, kTravel = 0.2f, kG = 9.81f;
constexpr float kPi = 3.14159265f;

struct Rig {
    Rigidbody* body = nullptr;
    WheelCollider* front = nullptr;
    WheelCollider* rear = nullptr;
    Transform* t() const { return body->transform(); }
    float speed() const { return body->velocity().magnitude(); }
    float forwardSpeed() const { return Vector3::Dot(body->velocity(), t()->forward()); }
};

WheelCollider* MakeWheel(testing_support::HeadlessWorld& w, Transform* parent, const char* name, float z) {
    GameObject* go = w.Create(name, parent);
    go->transform()->SetLocalPosition({0, 0.5f, z});
    auto* wc = go->AddComponent<WheelCollider>();
    wc->radius = kRadius;
    wc->suspensionDistance = kTravel;
    wc->mass = 150;
    wc->wheelDampingRate = 1;
    JointSpring s = wc->suspensionSpring;
    s.spring = kSpring;
    s.damper = 4500;
    wc->suspensionSpring = s;
    return wc;
}

Rig MakeRig(testing_support::HeadlessWorld& w, Vector3 at = {0, 0, 0}, float yaw = 0) {
    Rig rig;
    GameObject* bike = w.Create("Bike");
    bike->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
    GameObject* shell = w.Create("Shell", bike->transform());
    shell->transform()->SetLocalPosition({0, 0.8f, 0});
    shell->AddComponent<BoxCollider>()->size = {0.4f, 0.5f, 1.4f};
    rig.body = bike->AddComponent<Rigidbody>();
    rig.body->SetMass(kMass);
    rig.body->SetConstraints(RigidbodyConstraints::FreezeRotationZ);
    rig.body->SetDrag(0.01f);
    rig.body->SetAngularDrag(0);
    rig.body->SetMaxAngularVelocity(2);
    rig.front = MakeWheel(w, bike->transform(), "Front", 0.7f);
    rig.rear = MakeWheel(w, bike->transform(), "Rear", -0.7f);
    return rig;
}

class WheelColliderTest : public ::testing::Test {
  protected:
    testing_support::HeadlessWorld world;
    void SetUp() override { Ground(world, 0); }
    // Holds the rear wheel's drive so the rig rolls at about `target` m/s.
    static void Cruise(Rig& rig, float target, float torque = 300) {
        rig.rear->motorTorque = rig.forwardSpeed() < target ? torque : 0;
    }
};

TEST_F(WheelColliderTest, RestsAtTheCompressionItsLoadGivesWithoutGrowingOscillation) {
    Rig rig = MakeRig(world);
    world.Seconds(3);
    float expected = kMass * kG / 2 / kSpring;  // half the load on each wheel
    EXPECT_NEAR(rig.front->compression(), expected, expected * 0.05f);
    EXPECT_NEAR(rig.rear->compression(), expected, expected * 0.05f);
    EXPECT_NEAR(rig.front->sprungMass() + rig.rear->sprungMass(), kMass, kMass * 0.02f);
    EXPECT_TRUE(rig.front->isGrounded());
    // Settled: over the next two seconds the body moves less than a millimetre.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 100; ++i) {
        Steps(world, 1);
        float y = rig.t()->position().y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    EXPECT_LT(hi - lo, 1e-3f);
    // The body stands where the suspension puts it: mount 0.5 m up, hanging kTravel minus compression.
    EXPECT_NEAR(rig.t()->position().y, kRadius + kTravel - 0.5f - expected, 2e-3f);
    WheelHit hit;
    ASSERT_TRUE(rig.rear->GetGroundHit(hit));
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_NEAR(hit.force, kMass * kG / 2, kMass * kG * 0.02f);
    EXPECT_LT(std::fabs(hit.forwardSlip), 0.01f);
    EXPECT_LT(std::fabs(hit.sidewaysSlip), 0.01f);
}

TEST_F(WheelColliderTest, DroppedRigLandsAndSettlesWithoutBouncingAway) {
    Rig rig = MakeRig(world, {0, 1.5f, 0});
    float peak = 0;
    for (int i = 0; i < 200; ++i) {
        Steps(world, 1);
        if (i > 60) peak = std::max(peak, std::fabs(rig.body->velocity().y));
    }
    EXPECT_LT(peak, 0.5f);
    EXPECT_TRUE(rig.front->isGrounded());
    EXPECT_TRUE(rig.rear->isGrounded());
}

TEST_F(WheelColliderTest, MotorTorqueDrivesForwardAndRollingWheelsTurnAtSpeedOverRadius) {
    Rig rig = MakeRig(world);
    world.Seconds(1);
    rig.rear->motorTorque = 150;
    world.Seconds(5);
    // 150 N m at 0.3 m pushes 250 kg plus the two wheels' spin inertia (0.5 m r^2 / r^2 = 75 kg each),
    // against bearing drag of 1 N m s per wheel: v(t) = vMax (1 - exp(-t / tau)).
    const float damping = 2 * 1.0f / (kRadius * kRadius), inertia = kMass + 2 * 75;
    const float vMax = 150 / kRadius / damping, tau = inertia / damping;
    float expected = vMax * (1 - std::exp(-5 / tau));
    EXPECT_NEAR(rig.forwardSpeed(), expected, expected * 0.1f);
    WheelHit hit;
    ASSERT_TRUE(rig.rear->GetGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, 0.01f);  // drive: the tyre turns faster than the ground passes
    EXPECT_LT(hit.forwardSlip, 0.3f);
    ASSERT_TRUE(rig.front->GetGroundHit(hit));
    EXPECT_LT(hit.forwardSlip, 0);  // the front is dragged up to speed
    EXPECT_NEAR(rig.t()->position().x, 0, 0.05f);
    // Coasting, both wheels roll with the ground.
    rig.rear->motorTorque = 0;
    world.Seconds(1);
    float v = rig.forwardSpeed();
    float rolling = v / kRadius * 60 / (2 * kPi);
    EXPECT_NEAR(rig.rear->rpm(), rolling, rolling * 0.02f);
    EXPECT_NEAR(rig.front->rpm(), rolling, rolling * 0.02f);
    ASSERT_TRUE(rig.rear->GetGroundHit(hit));
    EXPECT_LT(std::fabs(hit.forwardSlip), 0.02f);
}

TEST_F(WheelColliderTest, FarTooMuchTorqueSpinsTheWheel) {
    Rig rig = MakeRig(world);
    world.Seconds(1);
    rig.rear->motorTorque = 3000;
    Steps(world, 25);
    WheelHit hit;
    ASSERT_TRUE(rig.rear->GetGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, 0.4f);
    EXPECT_GT(rig.rear->rpm() * 2 * kPi / 60 * kRadius, rig.forwardSpeed() * 1.5f);
    // The front wheel only rolls.
    ASSERT_TRUE(rig.front->GetGroundHit(hit));
    EXPECT_LT(std::fabs(hit.forwardSlip), 0.1f);
}

TEST_F(WheelColliderTest, HardBrakeLocksTheWheelAndSlides) {
    Rig rig = MakeRig(world);
    world.Seconds(1);
    rig.body->SetVelocity({0, 0, 15});
    Steps(world, 5);
    rig.rear->brakeTorque = 5000;
    Steps(world, 10);
    WheelHit hit;
    ASSERT_TRUE(rig.rear->GetGroundHit(hit));
    EXPECT_LT(hit.forwardSlip, -0.4f);
    EXPECT_NEAR(rig.rear->rpm(), 0, 1.0f);
    float before = rig.forwardSpeed();
    Steps(world, 50);
    // Sliding on the curve's asymptote (0.5 of half the load) slows it, but not to a sudden stop.
    EXPECT_LT(rig.forwardSpeed(), before - 1.0f);
    EXPECT_GT(rig.forwardSpeed(), 0.0f);
    // A gentle brake only slows the rolling wheel.
    rig.rear->brakeTorque = 60;
    Steps(world, 100);
    ASSERT_TRUE(rig.rear->GetGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, -0.2f);
    EXPECT_GT(rig.rear->rpm(), 10);
}

TEST_F(WheelColliderTest, PushedSidewaysTheTyresSlideThenGrip) {
    Rig rig = MakeRig(world);
    world.Seconds(1);
    rig.body->SetVelocity({0, 0, 10});
    Steps(world, 5);
    rig.body->SetVelocity({7, 0, 10});
    Steps(world, 1);
    WheelHit hit;
    ASSERT_TRUE(rig.rear->GetGroundHit(hit));
    EXPECT_GT(hit.sidewaysSlip, 0.35f);  // sliding to the right
    ASSERT_TRUE(rig.front->GetGroundHit(hit));
    EXPECT_GT(hit.sidewaysSlip, 0.35f);
    world.Seconds(3);
    ASSERT_TRUE(rig.rear->GetGroundHit(hit));
    EXPECT_LT(std::fabs(hit.sidewaysSlip), 0.05f);
    EXPECT_GT(rig.t()->up().y, 0.99f);
}

TEST_F(WheelColliderTest, KeepsItsHeadingOnAStraightForSixtySeconds) {
    GameObject* strip = Ground(world, 0, "Strip", {20, 1, 1400});
    strip->transform()->SetPosition({0, -0.5f, 690});
    Rig rig = MakeRig(world);
    world.Seconds(1);
    for (int i = 0; i < 3000; ++i) {
        Cruise(rig, 20);
        Steps(world, 1);
    }
    EXPECT_NEAR(rig.forwardSpeed(), 20, 1.5f);
    EXPECT_NEAR(rig.t()->position().x, 0, 0.5f);
    float yaw = rig.t()->eulerAngles().y;
    EXPECT_LT(std::min(yaw, 360 - yaw), 1.0f);
    EXPECT_GT(rig.t()->up().y, 0.99f);
}

TEST_F(WheelColliderTest, FollowsASteadyCircleAtAFixedSteerAngle) {
    Rig rig = MakeRig(world);
    world.Seconds(1);
    rig.front->steerAngle = 10;
    for (int i = 0; i < 500; ++i) {
        Cruise(rig, 5);
        Steps(world, 1);
    }
    // Ten laps' worth of positions after it has settled into the turn.
    std::vector<Vector3> path;
    for (int i = 0; i < 3000; ++i) {
        Cruise(rig, 5);
        Steps(world, 1);
        path.push_back(rig.t()->position());
        ASSERT_GT(rig.t()->up().y, 0.98f) << "rolled over at step " << i;
    }
    auto centre = [&](size_t from, size_t to) {
        Vector3 sum;
        for (size_t i = from; i < to; ++i) sum += path[i];
        return sum / static_cast<float>(to - from);
    };
    // Centres of the first and last thirds (several laps each) stay put: it does not drift off.
    Vector3 c0 = centre(0, 1000), c1 = centre(2000, 3000);
    EXPECT_LT((c0 - c1).magnitude(), 1.0f);
    // The radius is steady and near the geometric one, wheelbase / tan(steer).
    float geometric = 1.4f / std::tan(10 * kPi / 180);
    float lo = 1e9f, hi = 0;
    for (size_t i = 2000; i < 3000; ++i) {
        Vector3 d = path[i] - c1;
        float r = std::sqrt(d.x * d.x + d.z * d.z);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    EXPECT_LT(hi - lo, 0.5f);
    EXPECT_NEAR((lo + hi) / 2, geometric, geometric * 0.25f);
    // Turning right: positive yaw rate.
    EXPECT_GT(rig.body->angularVelocity().y, 0.3f);
}

TEST_F(WheelColliderTest, AirborneWheelReportsAnEmptyHitAndSpinsFreely) {
    Rig rig = MakeRig(world, {0, 20, 0});
    rig.rear->motorTorque = 100;
    Steps(world, 10);
    WheelHit hit;
    hit.force = 123;
    EXPECT_FALSE(rig.rear->isGrounded());
    EXPECT_FALSE(rig.rear->GetGroundHit(hit));
    EXPECT_FALSE(hit.collider);
    EXPECT_EQ(hit.normal, Vector3::zero());
    EXPECT_EQ(hit.force, 0);
    EXPECT_GT(rig.rear->rpm(), 0);
    EXPECT_NEAR(rig.front->rpm(), 0, 1e-3f);
    // Hanging at full travel.
    Vector3 pos;
    Quaternion rot;
    rig.rear->GetWorldPose(pos, rot);
    Vector3 mount = rig.rear->transform()->position();
    EXPECT_NEAR((mount - pos).magnitude(), kTravel, 1e-4f);
}

TEST_F(WheelColliderTest, GroundHitNamesTheColliderUnderTheWheel) {
    auto mat = std::make_shared<PhysicMaterial>("Asphalt");
    GameObject* pad = world.Create("Pad");
    pad->transform()->SetPosition({0, 0.0f, 0});
    auto* box = pad->AddComponent<BoxCollider>();
    box->size = {3, 0.02f, 3};
    box->sharedMaterial = mat;
    Rig rig = MakeRig(world);
    world.Seconds(1);
    WheelHit hit;
    ASSERT_TRUE(rig.front->GetGroundHit(hit));
    EXPECT_EQ(hit.collider.get(), box);
    EXPECT_EQ(hit.collider->activeMaterial()->name, "Asphalt");
    // The rig's own shell is never the ground.
    EXPECT_NE(hit.collider->attachedRigidbody(), rig.body);
}

TEST_F(WheelColliderTest, FrictionCurveRisesPeaksAndFallsToItsAsymptote) {
    WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.5f};
    struct Case {
        float slip, expected;
    };
    const Case cases[] = {{0, 0}, {0.2f, 0.75f}, {-0.4f, 1.5f}, {0.6f, 1.125f}, {0.8f, 0.75f}, {3.0f, 0.75f}};
    for (const Case& k : cases) EXPECT_NEAR(c.Evaluate(k.slip), k.expected, 1e-4f) << k.slip;
}

}  // namespace

namespace {

// The same ride twice from scratch ends in the same place to the last bit: races replay exactly.
TEST(WheelColliderDeterminism, SameInputsGiveTheSameRide) {
    auto ride = [] {
        testing_support::HeadlessWorld world;
        Ground(world, 0);
        Rig rig = MakeRig(world);
        for (int i = 0; i < 400; ++i) {
            rig.rear->motorTorque = i < 200 ? 250.0f : 0.0f;
            rig.front->steerAngle = i > 100 ? 8.0f : 0.0f;
            rig.rear->brakeTorque = i > 300 ? 400.0f : 0.0f;
            Steps(world, 1);
        }
        return std::make_pair(rig.t()->position(), rig.t()->rotation());
    };
    auto a = ride(), b = ride();
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second.x, b.second.x);
    EXPECT_EQ(a.second.y, b.second.y);
    EXPECT_EQ(a.second.w, b.second.w);
    EXPECT_GT(a.first.magnitude(), 5.0f);  // it did go somewhere
}

TEST(WheelColliderPlayback, KinematicBodyRollsItsWheelsWithTheGround) {
    testing_support::HeadlessWorld world;
    Ground(world, 0);
    Rig rig = MakeRig(world);
    world.Seconds(1);
    rig.body->SetKinematic(true);
    Vector3 p = rig.t()->position();
    for (int i = 1; i <= 50; ++i) {
        rig.body->MovePosition(p + Vector3{0, 0, 0.2f * static_cast<float>(i)});  // 10 m/s
        Steps(world, 1);
    }
    EXPECT_NEAR(rig.t()->position().z, p.z + 10, 1e-3f);
    float rolling = 10 / kRadius * 60 / (2 * kPi);
    EXPECT_NEAR(rig.front->rpm(), rolling, rolling * 0.02f);
    EXPECT_TRUE(rig.rear->isGrounded());
    EXPECT_NEAR(rig.t()->position().y, p.y, 1e-4f);  // playback is not pushed by the suspension
}

TEST(WheelColliderSurfaces, GroundMaterialSetsGripAndRollingDrag) {
    struct Case {
        const char* name;
        float grip, rolling;
        float minLoss, maxLoss;  // m/s lost over 2 s coasting from about 8 m/s
    };
    // Asphalt: only bearing drag (1 N m s per wheel: about 0.45 m/s^2 here) and air drag. Grass adds a
    // rolling drag of 0.08 of the load, about 0.5 m/s^2 more with the wheels' inertia.
    const Case cases[] = {{"Asphalt", 1, 0, 0.6f, 1.5f}, {"Grass", 0.6f, 0.08f, 1.3f, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::HeadlessWorld world;
        GameObject* g = Ground(world, 0);
        auto m = std::make_shared<PhysicMaterial>(c.name);
        m->tyreGrip = c.grip;
        m->rollingResistance = c.rolling;
        g->GetComponent<BoxCollider>()->sharedMaterial = m;
        Rig rig = MakeRig(world);
        world.Seconds(1);
        rig.body->SetVelocity({0, 0, 13});
        Steps(world, 200);  // the heavy wheels spin up to the ground (and take some of the speed)
        float start = rig.forwardSpeed();
        Steps(world, 100);
        float loss = start - rig.forwardSpeed();
        EXPECT_GT(loss, c.minLoss);
        EXPECT_LT(loss, c.maxLoss);
        // Less grip: the same sideways shove slides more.
        rig.body->SetVelocity({2, 0, 8});
        Steps(world, 1);
        WheelHit hit;
        ASSERT_TRUE(rig.rear->GetGroundHit(hit));
        if (c.grip < 1) {
            EXPECT_GT(hit.sidewaysSlip, 0.15f);
        }
    }
}

}  // namespace

namespace {

// A four-wheeled car on the wheel collider's own defaults (spring 35000, damper 4500, wheel 20 kg):
// the later cars use these; it must stand, drive, steer and stop as calmly as the bikes.
TEST(WheelColliderCar, FourWheelsWithDefaultValuesStandDriveAndBrake) {
    testing_support::HeadlessWorld world;
    Ground(world, 0);
    GameObject* car = world.Create("Car");
    GameObject* shell = world.Create("Shell", car->transform());
    shell->transform()->SetLocalPosition({0, 0.9f, 0});
    shell->AddComponent<BoxCollider>()->size = {1.8f, 0.8f, 4.0f};
    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetMass(1500);
    rb->SetCenterOfMass({0, 0.5f, 0});
    std::vector<WheelCollider*> wheels;
    for (float x : {-0.8f, 0.8f})
        for (float z : {1.3f, -1.3f}) {
            GameObject* w = world.Create("Wheel", car->transform());
            w->transform()->SetLocalPosition({x, 0.6f, z});
            auto* wc = w->AddComponent<WheelCollider>();
            wc->radius = 0.35f;
            wheels.push_back(wc);
        }
    world.Seconds(3);
    const float expected = 1500 * kG / 4 / wheels[0]->suspensionSpring.spring;
    for (WheelCollider* w : wheels) EXPECT_NEAR(w->compression(), expected, expected * 0.05f);
    EXPECT_LT(rb->velocity().magnitude(), 0.01f);
    // Rear-wheel drive with the fronts steered, then a hard stop on all four.
    for (int i = 0; i < 250; ++i) {
        wheels[1]->motorTorque = wheels[3]->motorTorque = 600;
        wheels[0]->steerAngle = wheels[2]->steerAngle = i > 100 ? 15.0f : 0.0f;
        Steps(world, 1);
        ASSERT_GT(car->transform()->up().y, 0.95f) << i;
    }
    EXPECT_GT(rb->velocity().magnitude(), 4.0f);
    EXPECT_GT(rb->angularVelocity().y, 0.2f);
    for (WheelCollider* w : wheels) {
        w->motorTorque = 0;
        w->brakeTorque = 3000;
    }
    world.Seconds(4);
    EXPECT_LT(rb->velocity().magnitude(), 0.1f);
    EXPECT_GT(car->transform()->up().y, 0.99f);
}

}  // namespace

namespace {

// What a ride leaves of a rig, to the bit.
std::vector<float> RideState(const Rig& rig) {
    std::vector<float> out;
    auto add = [&out](Vector3 v) { out.insert(out.end(), {v.x, v.y, v.z}); };
    add(rig.t()->position());
    Quaternion q = rig.t()->rotation();
    out.insert(out.end(), {q.x, q.y, q.z, q.w});
    add(rig.body->velocity());
    add(rig.body->angularVelocity());
    for (const WheelCollider* w : {rig.front, rig.rear}) {
        WheelHit hit;
        w->GetGroundHit(hit);
        out.insert(out.end(), {w->rpm(), w->compression(), hit.force, hit.forwardSlip, hit.sidewaysSlip});
    }
    return out;
}

// The wheel solver solves bodies side by side and stops a body's rounds once a round changes
// nothing; both must give exactly what all ten rounds, wheel after wheel, give. Five rigs (pairs
// side by side and one left over), one airborne for a while, on throttle, steered, braked to a
// slide and rolling free.
TEST(WheelColliderRounds, ShortcutsGiveTheSameRideAsEveryRound) {
    auto ride = [](bool inFull, uint64_t& rounds) {
        testing_support::HeadlessWorld world;
        Ground(world, 0);
        PhysicsOf(world).SetWheelRoundsInFull(inFull);
        std::vector<Rig> rigs;
        for (int i = 0; i < 5; ++i)
            rigs.push_back(MakeRig(world, {static_cast<float>(i) * 5, i == 3 ? 1.5f : 0.0f, 0},
                                   static_cast<float>(i) * 20));
        for (int step = 0; step < 300; ++step) {
            for (size_t i = 0; i < rigs.size(); ++i) {
                Rig& r = rigs[i];
                r.rear->motorTorque = step < 150 ? 150.0f * static_cast<float>(i + 1) : 0.0f;
                r.front->steerAngle = step > 80 ? (i % 2 ? 6.0f : -10.0f) : 0.0f;
                r.rear->brakeTorque = step > 200 && i != 4 ? 2000.0f : 0.0f;
            }
            Steps(world, 1);
        }
        rounds = PhysicsOf(world).wheelRounds();
        std::vector<std::vector<float>> out;
        for (const Rig& r : rigs) out.push_back(RideState(r));
        return out;
    };
    uint64_t everyRound = 0, shortcut = 0;
    const auto full = ride(true, everyRound);
    const auto fast = ride(false, shortcut);
    ASSERT_EQ(full.size(), fast.size());
    for (size_t i = 0; i < full.size(); ++i) {
        ASSERT_EQ(full[i].size(), fast[i].size());
        for (size_t k = 0; k < full[i].size(); ++k)
            EXPECT_EQ(std::bit_cast<uint32_t>(full[i][k]), std::bit_cast<uint32_t>(fast[i][k]))
                << "rig " << i << " value " << k << ": " << full[i][k] << " vs " << fast[i][k];
    }
    // The shortcut did cut rounds, and the rigs did ride.
    EXPECT_LT(shortcut, everyRound);
    EXPECT_GT(everyRound, 0u);
    EXPECT_GT(full[0][0] * full[0][0] + full[0][2] * full[0][2], 25.0f);
}

}  // namespace
