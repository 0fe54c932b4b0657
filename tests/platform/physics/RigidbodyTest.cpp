// Rigid bodies: gravity, the force modes, freezes, centre of mass, drag, teleports and kinematic moves.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

using namespace engine;
using physics_test::Box;
using physics_test::Ground;
using physics_test::Steps;

namespace {

class RigidbodyTest : public ::testing::Test {
  protected:
    testing_support::HeadlessWorld world;
};

TEST_F(RigidbodyTest, FallingBodyFollowsFreeFallStepByStep) {
    Rigidbody* rb = Box(world, {0, 100, 0});
    rb->SetAngularDrag(0);
    Steps(world, 50);
    // Velocity first, then position, per 0.02 s step: v = -g n dt, y = y0 - g dt^2 n (n + 1) / 2.
    const float g = 9.81f, dt = 0.02f, n = 50;
    EXPECT_NEAR(rb->velocity().y, -g * n * dt, 1e-3f);
    EXPECT_NEAR(rb->transform()->position().y, 100 - g * dt * dt * n * (n + 1) / 2, 1e-3f);
    EXPECT_NEAR(rb->transform()->position().x, 0, 1e-5f);
}

TEST_F(RigidbodyTest, BoxDroppedOnGroundSettlesAtItsHalfHeightAndStays) {
    Ground(world, 0);
    Rigidbody* rb = Box(world, {0, 2, 0}, 5, {2, 2, 2});
    world.Seconds(3);
    EXPECT_NEAR(rb->transform()->position().y, 1.0f, 0.02f);
    Vector3 rest = rb->transform()->position();
    world.Seconds(2);
    EXPECT_LT((rb->transform()->position() - rest).magnitude(), 0.005f);
    EXPECT_LT(rb->velocity().magnitude(), 0.01f);
}

struct ForceCase {
    ForceMode mode;
    float mass;
    float expectedDeltaV;  // m/s along the push of 10 units, after one 0.02 s step
};

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsPromised) {
    const ForceCase cases[] = {
        {ForceMode::Force, 2, 10.0f / 2 * 0.02f},    {ForceMode::Force, 4, 10.0f / 4 * 0.02f},
        {ForceMode::Acceleration, 2, 10.0f * 0.02f}, {ForceMode::Acceleration, 4, 10.0f * 0.02f},
        {ForceMode::Impulse, 2, 10.0f / 2},          {ForceMode::Impulse, 4, 10.0f / 4},
        {ForceMode::VelocityChange, 2, 10.0f},       {ForceMode::VelocityChange, 4, 10.0f},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " mass " << c.mass);
        world.engine().NewScene("force");
        Rigidbody* rb = Box(world, {0, 0, 0}, c.mass);
        rb->SetUseGravity(false);
        Steps(world, 1);
        rb->AddForce({0, 0, 10}, c.mode);
        Steps(world, 1);
        EXPECT_NEAR(rb->velocity().z, c.expectedDeltaV, 1e-4f);
        // The same through the body's own axes: turned a quarter right, its forward is world +x.
        world.engine().NewScene("relative");
        rb = Box(world, {0, 0, 0}, c.mass);
        rb->SetUseGravity(false);
        rb->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
        Steps(world, 1);
        rb->AddRelativeForce({0, 0, 10}, c.mode);
        Steps(world, 1);
        EXPECT_NEAR(rb->velocity().x, c.expectedDeltaV, 1e-4f);
        EXPECT_NEAR(rb->velocity().z, 0, 1e-4f);
    }
}

TEST_F(RigidbodyTest, TorqueModesChangeSpinAsPromised) {
    // A 12 kg unit cube turns with inertia m (1 + 1) / 12 = 2 kg m^2 about each axis.
    struct Case {
        ForceMode mode;
        float expectedDeltaW;  // rad/s about y after a push of 1 and one 0.02 s step
    };
    const Case cases[] = {{ForceMode::Force, 1.0f / 2 * 0.02f},
                          {ForceMode::Acceleration, 1.0f * 0.02f},
                          {ForceMode::Impulse, 1.0f / 2},
                          {ForceMode::VelocityChange, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        world.engine().NewScene("torque");
        Rigidbody* rb = Box(world, {0, 0, 0}, 12);
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0);
        Steps(world, 1);
        EXPECT_NEAR(rb->inertiaTensor().y, 2, 1e-3f);
        rb->AddTorque({0, 1, 0}, c.mode);
        Steps(world, 1);
        EXPECT_NEAR(rb->angularVelocity().y, c.expectedDeltaW, 1e-4f);
        EXPECT_NEAR(rb->velocity().magnitude(), 0, 1e-6f);
    }
}

TEST_F(RigidbodyTest, ForcesAddedRightAfterTheBodyIsMadeAreKept) {
    GameObject* g = world.Create("Fresh");
    g->AddComponent<BoxCollider>();
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->AddForce({0, 0, 3}, ForceMode::VelocityChange);
    Steps(world, 1);
    EXPECT_NEAR(rb->velocity().z, 3, 1e-4f);
}

TEST_F(RigidbodyTest, RotationFreezesHoldAboutTheBodysOwnAxes) {
    const RigidbodyConstraints freezes[] = {RigidbodyConstraints::FreezeRotationX,
                                            RigidbodyConstraints::FreezeRotationY,
                                            RigidbodyConstraints::FreezeRotationZ};
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        world.engine().NewScene("freeze");
        Rigidbody* rb = Box(world, {0, 0, 0}, 1, {1, 0.5f, 2});
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0);
        // Turned, so that the body's axes are not the world's.
        rb->transform()->SetRotation(Quaternion::Euler(20, 35, 0));
        rb->SetConstraints(freezes[axis]);
        Steps(world, 1);
        rb->AddRelativeTorque({1, 1, 1}, ForceMode::VelocityChange);
        Steps(world, 10);
        Vector3 local = rb->transform()->InverseTransformDirection(rb->angularVelocity());
        float comps[3] = {local.x, local.y, local.z};
        for (int i = 0; i < 3; ++i) {
            if (i == axis)
                EXPECT_NEAR(comps[i], 0, 1e-3f);
            else
                EXPECT_GT(std::fabs(comps[i]), 0.1f);
        }
    }
}

TEST_F(RigidbodyTest, PositionFreezeAndFullRotationFreeze) {
    Rigidbody* rb = Box(world, {0, 0, 0});
    rb->SetUseGravity(false);
    rb->SetConstraints(RigidbodyConstraints::FreezePositionX);
    rb->SetFreezeRotation(true);
    EXPECT_TRUE(rb->freezeRotation());
    Steps(world, 1);
    rb->AddForceAtPosition({5, 0, 5}, rb->transform()->position() + Vector3{0, 0.5f, 0}, ForceMode::Impulse);
    Steps(world, 5);
    EXPECT_NEAR(rb->velocity().x, 0, 1e-5f);
    EXPECT_NEAR(rb->velocity().z, 5, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 0, 1e-5f);
}

TEST_F(RigidbodyTest, CentreOfMassIsWhereForcesTurnAbout) {
    Rigidbody* rb = Box(world, {3, 0, 0}, 2, {1, 1, 4});
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    rb->SetCenterOfMass({0, 0, 1.5f});
    Steps(world, 1);
    // The object stays where it was; only the point it turns about moved.
    EXPECT_NEAR((rb->transform()->position() - Vector3{3, 0, 0}).magnitude(), 0, 1e-4f);
    EXPECT_NEAR((rb->worldCenterOfMass() - Vector3{3, 0, 1.5f}).magnitude(), 0, 1e-4f);
    EXPECT_NEAR((rb->centerOfMass() - Vector3{0, 0, 1.5f}).magnitude(), 0, 1e-5f);
    // A push through the centre of mass does not turn the body; one through the origin does.
    rb->AddForceAtPosition({1, 0, 0}, rb->worldCenterOfMass(), ForceMode::Impulse);
    Steps(world, 1);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 0, 1e-4f);
    rb->AddForceAtPosition({1, 0, 0}, rb->transform()->position(), ForceMode::Impulse);
    Steps(world, 1);
    // Pushed +x behind the centre of mass (which is ahead, at +z): the nose swings towards -x, a
    // turn to the left, i.e. negative about y.
    EXPECT_LT(rb->angularVelocity().y, -0.05f);
}

TEST_F(RigidbodyTest, DragAndMaximumAngularVelocity) {
    Rigidbody* rb = Box(world, {0, 0, 0});
    rb->SetUseGravity(false);
    rb->SetDrag(1);
    rb->SetAngularDrag(0);
    rb->SetMaxAngularVelocity(2);
    rb->SetVelocity({10, 0, 0});
    rb->SetAngularVelocity({0, 10, 0});
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 2, 1e-4f);
    Steps(world, 1);
    EXPECT_NEAR(rb->velocity().x, 10 * (1 - 0.02f), 1e-3f);
    rb->AddTorque({0, 500, 0}, ForceMode::Impulse);
    Steps(world, 1);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 2, 1e-3f);
}

TEST_F(RigidbodyTest, WritingTheTransformTeleportsAndKeepsTheMotion) {
    Rigidbody* rb = Box(world, {0, 0, 0});
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 0, 5});
    Steps(world, 3);
    rb->transform()->SetPosition({50, 10, 0});
    Steps(world, 1);
    EXPECT_NEAR(rb->transform()->position().x, 50, 1e-4f);
    EXPECT_NEAR(rb->transform()->position().z, 0.1f, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 5, 1e-4f);
    // Setting the velocity to zero (a respawn) stops it there.
    rb->SetVelocity({});
    Steps(world, 2);
    EXPECT_NEAR(rb->transform()->position().z, 0.1f, 1e-4f);
}

TEST_F(RigidbodyTest, KinematicBodyMovesWhereToldAndPushesDynamicOnes) {
    Rigidbody* pusher = Box(world, {0, 0, -2});
    pusher->SetKinematic(true);
    Rigidbody* ball = Box(world, {0, 0, 0});
    ball->SetUseGravity(false);
    for (int i = 1; i <= 25; ++i) {
        pusher->MovePosition({0, 0, -2 + 0.1f * static_cast<float>(i)});
        Steps(world, 1);
    }
    EXPECT_NEAR(pusher->transform()->position().z, 0.5f, 1e-4f);
    EXPECT_GT(ball->transform()->position().z, 1.2f);
    EXPECT_GT(ball->velocity().z, 1.0f);
    // Switching back to dynamic hands it to gravity.
    pusher->SetKinematic(false);
    Steps(world, 5);
    EXPECT_LT(pusher->velocity().y, -0.5f);
}

TEST_F(RigidbodyTest, ChildCollidersJoinTheBodyAndCopiesSimulateOnTheirOwn) {
    Ground(world, 0);
    GameObject* bike = world.Create("Bike");
    bike->transform()->SetPosition({0, 3, 0});
    auto* rb = bike->AddComponent<Rigidbody>();
    rb->SetMass(10);
    GameObject* part = world.Create("Part", bike->transform());
    part->transform()->SetLocalPosition({0, -0.5f, 0});
    part->AddComponent<BoxCollider>()->size = {1, 1, 1};
    GameObject* copy = Instantiate(*bike, {5, 3, 0}, Quaternion::identity());
    world.Seconds(3);
    // The child's box carries each body: it rests with the box on the ground, origin 1 m up.
    EXPECT_NEAR(bike->transform()->position().y, 1.0f, 0.03f);
    EXPECT_NEAR(copy->transform()->position().y, 1.0f, 0.03f);
    EXPECT_NEAR(copy->transform()->position().x, 5.0f, 0.05f);
}

}  // namespace

namespace {

TEST(RigidbodyDrawing, PosesBetweenStepsAreInterpolatedAndPutBackExactly) {
    testing_support::HeadlessWorld world;
    Rigidbody* rb = Box(world, {0, 0, 0});
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 0, 5});
    Rigidbody* parked = Box(world, {3, 0, 0});
    parked->SetKinematic(true);
    Steps(world, 4);
    PhysicsSystem& p = physics_test::PhysicsOf(world);
    Vector3 last = rb->transform()->position();
    p.BeginInterpolatedPoses(0.25f);
    EXPECT_NEAR(rb->transform()->position().z, last.z - 0.75f * 0.1f, 1e-5f);
    EXPECT_EQ(parked->transform()->position(), (Vector3{3, 0, 0}));
    p.EndInterpolatedPoses();
    EXPECT_EQ(rb->transform()->position(), last);
    // Drawing was not a teleport: the body carries on from where the step left it.
    Steps(world, 1);
    EXPECT_NEAR(rb->transform()->position().z, last.z + 0.1f, 1e-5f);
    EXPECT_NEAR(rb->velocity().z, 5, 1e-5f);
}

TEST(RigidbodyDrawing, CollisionStayAndExitFollowEnterOncePerStep) {
    testing_support::HeadlessWorld world;
    struct Counter : Component {
        ENGINE_COMPONENT(Counter)
      public:
        int enter = 0, stay = 0, exit = 0;
        bool twiceInAStep = false;
        void OnCollisionEnter(const Collision&) override { ++enter; }
        void OnCollisionStay(const Collision&) override {
            ++stay;
            if (physics_test::PhysicsOf(*world).stepCount() == lastStep) twiceInAStep = true;
            lastStep = physics_test::PhysicsOf(*world).stepCount();
        }
        void OnCollisionExit(const Collision& c) override {
            ++exit;
            EXPECT_EQ(c.contactCount(), 0);
        }
        testing_support::HeadlessWorld* world = nullptr;
        uint64_t lastStep = 0;
    };
    Ground(world, 0);
    Rigidbody* rb = Box(world, {0, 0.6f, 0}, 1, {1, 1, 1});
    // A box resting flat touches the ground at several points: still one event per pair and step.
    auto* counter = rb->gameObject()->AddComponent<Counter>();
    counter->world = &world;
    Steps(world, 50);
    EXPECT_EQ(counter->enter, 1);
    EXPECT_GT(counter->stay, 30);
    EXPECT_FALSE(counter->twiceInAStep);
    rb->SetVelocity({0, 6, 0});
    Steps(world, 20);
    EXPECT_EQ(counter->exit, 1);
}

}  // namespace
