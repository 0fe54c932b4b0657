/*
 * Checks the motorbike's nitro, lean, steering help, crash sounds and wheel-spin reports by
 * setting its state, running physics steps and reading back the body, the sounds and the chassis.
 * Tests share the rig's world, bike and body, and a first frame lets the bike start before its
 * state is overwritten. Two small recorder components take the place of the sound manager and the
 * drift scorer; the bike calls them through their interfaces and the tests read what they stored.
 * Where a pose must not drift before it is checked, FixedUpdate is called directly and no world
 * frame is run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vehicle/MotorbikeRig.h"
#include "vehicle/VehicleHooks.h"

using engine::Vector3;

namespace {

struct NitroCase {
    const char* name;
    bool using_;
    float capacity;
    float motor;
    bool burns;
    float capacityAfter;  // after one 0.02 s step
};

class NitroStates : public MotorbikeRig, public ::testing::WithParamInterface<NitroCase> {};

TEST_P(NitroStates, BurnsOnlyWithChargeAndThrottleAndRefillsOnlyWhenReleased) {
    const NitroCase c = GetParam();
    MakeBike(false);
    bike->controllable = true;
    bike->enableSlipstream = false;
    world.Frame();
    // The nitro state is written after the start-up frame, so the single step measured below
    // begins from exactly these values.
    bike->usingNitro = c.using_;
    bike->nitroCapacity = c.capacity;
    bike->motorInput = c.motor;
    // Below 1 m/s there is no coasting drag, so only boost and nitro push.
    Hold({0, 0, 0.5f}, 0);
    world.Frame();
    EXPECT_NEAR(bike->nitroCapacity, c.capacityAfter, 1e-5f) << c.name;
    // Burning raises topSpeed to the nitro limit, and any step without a burn has it back at the
    // cached normal value.
    EXPECT_EQ(bike->topSpeed, c.burns ? bike->nitroTopSpeed : bike->topspeedCache) << c.name;
    float accel = (body->velocity().z - 0.5f) / dt;
    // The boost is a force and is divided by the mass, while nitroStrength is already an
    // acceleration and adds the same amount at any mass.
    float expected =
        (c.motor > 0 ? bike->boost / body->mass() : 0.0f) + (c.burns ? bike->nitroStrength : 0.0f);
    EXPECT_NEAR(accel, expected, 0.05f) << c.name;
    ASSERT_NE(bike->nitroGroup.get(), nullptr);
    int flames = 0;
    for (auto* child : bike->nitroGroup->transform()->children())
        flames += child->gameObject()->GetComponent<engine::ParticleSystem>()->particleCount();
    EXPECT_EQ(flames > 0, c.burns) << c.name;
}

// Burning drains 0.25 a second and releasing refills 0.1 a second: one 0.02 s step takes 1.0 to
// 0.995 or 0.5 to 0.502. Holding the button with the throttle closed does neither. The charge
// stays between 0 and 1, so 0.001 still burns for a whole step and ends at 0, not at -0.004.
INSTANTIATE_TEST_SUITE_P(
    Cases, NitroStates,
    ::testing::Values(NitroCase{"burning", true, 1.0f, 1, true, 1.0f - 0.25f * 0.02f},
                      NitroCase{"held with the throttle closed", true, 0.5f, 0, false, 0.5f},
                      NitroCase{"held with an empty tank", true, 0.0f, 1, false, 0.0f},
                      NitroCase{"released refills", false, 0.5f, 1, false, 0.5f + 0.1f * 0.02f},
                      NitroCase{"released and full stays full", false, 1.0f, 0, false, 1.0f},
                      NitroCase{"last drop burns to empty", true, 0.001f, 1, true, 0.0f}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(MotorbikeRig, NitroSoundRisesWhileBurningAndFadesButKeepsPlayingAfter) {
    MakeBike(false);
    bike->controllable = true;
    world.Frame();
    auto* source = bike->nitroAudioSource.get();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->isPlaying());
    bike->motorInput = 1;
    bike->usingNitro = true;
    world.Frames(25);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(source->volume(), 0.5f);
    EXPECT_GT(source->pitch(), 1.25f);
    // Release fades the volume and brings the pitch back to 1 but does not stop the source, so a
    // quiet source that still reports playing is the expected end state.
    bike->usingNitro = false;
    world.Frames(100);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->volume(), 0.05f);
    EXPECT_NEAR(source->pitch(), 1.0f, 0.05f);
}

// The lean aims for -60 degrees per rad/s of yaw, with the sign turned when rolling backwards, and
// is limited to 40 either way. At 10 m/s, 0.5 rad/s settles at -30, while 1.0 rad/s would reach
// -60 and is held at -40.
struct LeanCase {
    float forward;  // m/s
    float yawRate;  // rad/s
    float settled;  // lean after a few seconds
};

class Lean : public MotorbikeRig, public ::testing::WithParamInterface<LeanCase> {};

TEST_P(Lean, FollowsTheYawRateIntoTheBendUpToItsLimit) {
    const LeanCase c = GetParam();
    MakeBike(false);
    world.Frame();
    body->SetVelocity({0, 0, c.forward});
    body->SetAngularVelocity({0, c.yawRate, 0});
    world.Frame();
    // One step moves 2.5 x 0.02 of the way from upright towards the target.
    float target = std::clamp(c.settled, -40.0f, 40.0f);
    // This target is deliberately not clamped, since the limit acts on the lean and not on what it
    // moves towards. For 1.0 rad/s the first step is -60 x 0.05 = -3 degrees; a target clamped to
    // -40 would give -2.
    float firstStepTarget = 60.0f * (c.forward > 0 ? -1.0f : 1.0f) * c.yawRate;
    EXPECT_NEAR(bike->lean, firstStepTarget * 0.05f, 0.05f);
    for (int i = 0; i < 200; ++i) {
        // The velocity has to follow the bike's heading: 200 steps at 0.5 rad/s turn it by 2
        // radians, more than a right angle, and a fixed world velocity would by then count as
        // rolling backwards and flip the lean.
        body->SetVelocity(body->transform()->forward() * c.forward);
        body->SetAngularVelocity({0, c.yawRate, 0});
        world.Frame();
    }
    EXPECT_NEAR(bike->lean, target, 0.3f);
    // The lean is the chassis's roll; the body itself stays level.
    Vector3 chassis = bike->chassis->localEulerAngles();
    // DeltaAngle brings both angles into the same signed range, so a roll read as 330 degrees
    // matches a lean of -30.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(0, chassis.z), bike->lean, 0.05f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(0, bike->transform()->eulerAngles().z), 0, 0.05f);
    // Straightening up: the lean decays back towards upright.
    for (int i = 0; i < 200; ++i) {
        body->SetAngularVelocity({});
        world.Frame();
    }
    EXPECT_NEAR(bike->lean, 0, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Lean,
                         ::testing::Values(LeanCase{10, 0.5f, -30}, LeanCase{10, -0.5f, 30},
                                           LeanCase{-5, 0.5f, 30}, LeanCase{10, 1.0f, -40},
                                           LeanCase{10, -1.5f, 40}));

TEST_F(MotorbikeRig, SteerHelperWaitsWhileAWheelIsInTheAir) {
    MakeBike(false);
    bike->controllable = true;
    world.Frame();
    // currentRotation holds the yaw remembered from the last helped step. Against the real yaw of
    // 5 it leaves a step of 2 degrees; the helper would turn the velocity by half of that, and 10
    // x sin(1 degree) is the 0.17 m/s named below.
    bike->currentRotation = 3;
    bike->transform()->SetRotation(engine::Quaternion::Euler(0, 5, 0));
    Hold({0, 0, 10}, 0);
    world.Frame();
    EXPECT_EQ(bike->currentRotation, 3);
    // Turned by the helper it would be 0.17 m/s sideways; only the coasting drag along the turned
    // bike adds a trace.
    EXPECT_NEAR(body->velocity().x, 0, 0.01f);
}

TEST_F(MotorbikeRig, SteerHelperTurnsTheVelocityWithTheBikeOnTheGround) {
    MakeBike(true);
    bike->controllable = true;
    world.Frames(30);  // settle on the suspension
    ASSERT_TRUE(bike->frontWheelCollider->isGrounded() && bike->rearWheelCollider->isGrounded());
    // Straight ahead at 10 m/s, then a 4 degree yaw since the last step: the velocity turns by 2.
    bike->transform()->SetRotation(engine::Quaternion::identity());
    Hold({0, 0, 10}, 2);
    ASSERT_NEAR(bike->currentRotation, 0, 0.2f);
    bike->transform()->SetRotation(engine::Quaternion::Euler(0, 4, 0));
    body->SetVelocity({0, 0, 10});
    // A direct call runs the bike's step without the physics step, so suspension, drag and tyre
    // grip cannot disturb the angle being measured.
    bike->FixedUpdate();
    Vector3 v = body->velocity();
    EXPECT_NEAR(std::atan2(v.x, v.z) * engine::Mathf::Rad2Deg, 2.0f, 0.25f);
    EXPECT_NEAR(bike->currentRotation, 4, 0.01f);
    // A yaw step of more than 10 degrees (as across 0/360) turns nothing but is remembered.
    bike->transform()->SetRotation(engine::Quaternion::Euler(0, 20, 0));
    body->SetVelocity({0, 0, 10});
    // The remembered yaw is 4, so this is a step of 16 degrees and lies over the limit. Storing 20
    // regardless lets the next small turn be measured from the right place.
    bike->FixedUpdate();
    EXPECT_NEAR(body->velocity().x, 0, 1e-3f);
    EXPECT_NEAR(bike->currentRotation, 20, 0.01f);
}

// Stands in for the scene's sound manager.
class ClipRecorder : public engine::Component, public VehicleClipPlayer {
    ENGINE_COMPONENT(ClipRecorder)
  public:
    struct Played {
        Vector3 at;
        float volume, minDistance;
    };
    std::vector<Played> played;
    void PlayClip(std::shared_ptr<engine::AudioClip> clip, Vector3 position, float volume,
                  float minDistance) override {
        // A missing clip fails the test and returns from this method before anything is recorded,
        // so the counts below include real clips only.
        ASSERT_TRUE(clip);
        played.push_back({position, volume, minDistance});
    }
};

TEST_F(MotorbikeRig, CrashSoundsNeedFiveMetresPerSecondAndPlayOncePerContact) {
    MakeBike(false);
    auto* recorder = world.Create("Sound")->AddComponent<ClipRecorder>();
    world.Frame();
    engine::Collision hit;
    hit.contacts.resize(3);
    // Each contact gets its own x, so a recorded position tells which contact the sound came from.
    for (int i = 0; i < 3; ++i) hit.contacts[static_cast<size_t>(i)].point = {static_cast<float>(i), 0, 0};
    // The volume is (speed - 5) / (100 - 5), so 52.5 gives 47.5 / 95 = 0.5.
    bike->currentSpeed = 52.5f;
    hit.relativeVelocity = {0, 0, 4.9f};
    bike->OnCollisionEnter(hit);
    EXPECT_TRUE(recorder->played.empty());
    hit.relativeVelocity = {3, 0, 4};  // exactly 5
    bike->OnCollisionEnter(hit);
    ASSERT_EQ(recorder->played.size(), 3u);
    EXPECT_NEAR(recorder->played[2].at.x, 2, 1e-6f);
    EXPECT_NEAR(recorder->played[0].volume, 0.5f, 1e-6f);
    EXPECT_EQ(recorder->played[0].minDistance, 1);
    // Volume follows the bike's speed between 5 and 100, clamped.
    bike->currentSpeed = 300;
    bike->OnCollisionEnter(hit);
    EXPECT_EQ(recorder->played.back().volume, 1);
    // No clips, no sound.
    bike->crashSounds.clear();
    bike->OnCollisionEnter(hit);
    // Two hits of three contacts each make six sounds; the slow hit and the one without clips add
    // none.
    EXPECT_EQ(recorder->played.size(), 6u);
}

// Stands in for the drift scorer on the racer.
class DriftRecorder : public engine::Component, public DriftFlagReceiver {
    ENGINE_COMPONENT(DriftRecorder)
  public:
    int calls = 0;
    // Starts as true so that the later check for false passes only if the bike really reported
    // false.
    bool last = true;
    void SetDrifting(bool d) override {
        ++calls;
        last = d;
    }
};

TEST_F(MotorbikeRig, WheelSpinTellsTheDriftScorerAndClearsEmitWhenTheWheelsGrip) {
    MakeBike(true);
    auto* drift = bike->gameObject()->AddComponent<DriftRecorder>();
    world.Frames(30);
    EXPECT_GT(drift->calls, 0);
    EXPECT_FALSE(drift->last);
    for (auto& w : bike->wheelsComponent) EXPECT_FALSE(w->shouldEmit);
}

}  // namespace

// The unnamed namespace is closed before these macros and opened again after them, which puts the
// registrations at file scope. The class names still resolve because they belong to the same
// source file.
ENGINE_REGISTER_COMPONENT(ClipRecorder)
ENGINE_REGISTER_COMPONENT(DriftRecorder)

namespace {

// The visible wheels turn at the rate their colliders report: one turn of rpm / 60 a second, not
// once for the frame and again for each physics step.
TEST_F(MotorbikeRig, VisibleWheelsTurnAtTheCollidersRate) {
    MakeBike(false);
    bike->controllable = true;
    bike->motorInput = 0.3f;
    world.Frames(3);
    bike->motorInput = 0;
    engine::Transform* rear = bike->rearWheelTransform.get();
    ASSERT_NE(rear, nullptr);
    int checked = 0;
    for (int i = 0; i < 10; ++i) {
        engine::Quaternion before = rear->localRotation();
        world.Frame();
        // At 100 rpm a 0.02 s step is 100 / 60 x 360 x 0.02 = 12 degrees. Turning the wheel twice
        // would show 24, far outside the tolerance of about 0.41.
        float expected = std::fmod(std::fabs(bike->rearWheelCollider->rpm()) / 60.0f * 360.0f * dt, 360.0f);
        // Quaternion::Angle reports the shorter way round, at most 180 degrees, so a turn of 200
        // is compared as 160. Turns close to none or to a half circle are skipped, and the count
        // at the end makes sure enough frames were really compared.
        if (expected > 180) expected = 360 - expected;
        if (expected < 1 || expected > 170) continue;
        EXPECT_NEAR(engine::Quaternion::Angle(before, rear->localRotation()), expected,
                    expected * 0.03f + 0.05f)
            << "frame " << i << " at " << bike->rearWheelCollider->rpm() << " rpm";
        ++checked;
    }
    EXPECT_GT(checked, 5) << "the wheel must be turning at a measurable rate";
}

}  // namespace
