/*
 * Checks the AI rider by its decisions: required speed, throttle, brake, steering, overtaking,
 * getting unstuck, brake zones and nitro. The bike's own riding is off, so a test sets
 * currentSpeed by hand, has the AI navigate one physics step, and reads back the inputs left on
 * the bike. What the rider senses comes from SensorSweep, which must run before the step that uses
 * it, while overtakes and the stuck timer advance with the world's frames. Trigger and collision
 * callbacks are called directly instead of being provoked through physics. The last test leaves
 * this fixture and lets a player's racer be handed to an AI at run time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "control/ControlFixture.h"
#include "control/OpponentControl.h"
#include "control/PlayerControl.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "progress/Checkpoint.h"

using engine::Quaternion;
using engine::Vector3;
using Difficulty = OpponentControl::AiDifficulty;

namespace {

// One AI racer at the origin facing +z with its look-ahead point 20 m ahead. The rider's noise is
// switched off (Custom, no wander) so every number below is the formula's.
class OpponentControlTest : public ::testing::Test, public control_test::RacerFixture {
  protected:
    void SetUp() override {
        targetObject = world.Create("Racer Progress Tracker");
        targetObject->transform()->SetPosition({0, 0, 20});
        // The AI steers for this transform's position and reads the coming bend from its rotation,
        // so tests move or turn targetObject to set up a route.
        stats->target = targetObject->transform();
        bike->topSpeed = 150;
        ai = racer->AddComponent<OpponentControl>();
        ai->difficulty = Difficulty::Custom;
        ai->randomBehaviour = false;
        ai->accelerationWander = 0;
        ai->maxWanderDistance = 0;
        ai->sensorHeight = 0.5f;
    }
    // Another racer: statistics on its root and a box the rays can hit.
    engine::GameObject* OtherRacer(Vector3 position, Vector3 size = {0.6f, 1.2f, 2.0f}) {
        engine::GameObject* go = world.Create("Other");
        go->transform()->SetPosition(position);
        go->AddComponent<Vorn::Statistics>()->SetEnabled(false);
        auto* other = go->AddComponent<Motorbike_Controller>();
        other->SetEnabled(false);
        // The box is centred on the object, so its near face is half a length closer than the
        // position: a racer 2 m long placed at z = 10 is met at 9 m.
        go->AddComponent<engine::BoxCollider>()->size = size;
        auto* body = go->AddComponent<engine::Rigidbody>();  // racers move: a body, held still here
        body->SetKinematic(true);
        return go;
    }
    // Moves a racer and brings the physics world along at once (the sensors' ray casts see it).
    static void Move(engine::GameObject* go, Vector3 position) {
        go->transform()->SetPosition(position);
        // Without the sync the rays would still find the collider at its old place until physics
        // next takes over the transforms.
        engine::Physics::SyncTransforms();
    }
    // An obstacle with a collider but no statistics, which is how it differs from OtherRacer for
    // the sensors.
    engine::GameObject* Wall(Vector3 position, Vector3 size) {
        engine::GameObject* go = world.Create("Wall");
        go->transform()->SetPosition(position);
        go->AddComponent<engine::BoxCollider>()->size = size;
        return go;
    }
    // One physics step of navigation at the given speed.
    void Step(float speed) {
        // The switched-off bike does not work out its own speed, so it is set here just before the
        // AI compares it with the speed it wants.
        bike->currentSpeed = speed;
        ai->FixedUpdate();
    }

    engine::GameObject* targetObject = nullptr;
    OpponentControl* ai = nullptr;
};

TEST_F(OpponentControlTest, PresetsSetTheirSensitivitiesAndDrawTheirRandomPartsEachTime) {
    struct Case {
        Difficulty difficulty;
        float sensitivity;
        float wanderMin, wanderMax, nitroMin, nitroMax;
    };
    const Case cases[] = {
        {Difficulty::Easy, 0.5f, 0.5f, 0.75f, 0.0f, 0.25f},
        {Difficulty::Meduim, 0.8f, 0.1f, 0.25f, 0.25f, 0.75f},
        {Difficulty::Hard, 1.0f, 0.0f, 0.0f, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        // The limits start inverted, so the first draw replaces both the lowest and the highest
        // value.
        float wLo = 1e9f, wHi = -1e9f, nLo = 1e9f, nHi = -1e9f;
        // With 400 draws the extremes land close to the ends of the range. For Easy's nitro chance
        // the gap between lowest and highest should then come within 0.05 of 0.25.
        for (int i = 0; i < 400; ++i) {
            ai->SetDifficulty(c.difficulty);
            ASSERT_EQ(ai->difficulty, c.difficulty);
            // Exact comparison is right here: the sensitivities are fixed per preset, and only the
            // wander and the nitro chance are drawn.
            ASSERT_EQ(ai->accelerationSensitivity, c.sensitivity);
            ASSERT_EQ(ai->brakeSensitivity, c.sensitivity);
            wLo = std::min(wLo, ai->accelerationWander);
            wHi = std::max(wHi, ai->accelerationWander);
            nLo = std::min(nLo, ai->nitroProbability);
            nHi = std::max(nHi, ai->nitroProbability);
        }
        const std::string what = engine::EnumName(c.difficulty);
        EXPECT_GE(wLo, c.wanderMin) << what;
        EXPECT_LE(wHi, c.wanderMax) << what;
        EXPECT_GE(nLo, c.nitroMin) << what;
        EXPECT_LE(nHi, c.nitroMax) << what;
        // Fresh draws spread over the whole range, not one value reused.
        EXPECT_NEAR(nHi - nLo, c.nitroMax - c.nitroMin, 0.05f) << what;
        EXPECT_NEAR(wHi - wLo, c.wanderMax - c.wanderMin, 0.05f) << what;
    }
}

TEST_F(OpponentControlTest, CustomKeepsWhatTheSceneConfiguredEvenTheDifficulty) {
    ai->difficulty = Difficulty::Hard;
    ai->accelerationSensitivity = 0.33f;
    ai->brakeSensitivity = 2.5f;
    ai->accelerationWander = 0.42f;
    ai->nitroProbability = 0.07f;
    // Asking for Custom changes nothing at all, not even the difficulty field, which stays at
    // Hard. The odd values above match no preset, so an overwrite would show.
    ai->SetDifficulty(Difficulty::Custom);
    EXPECT_EQ(ai->difficulty, Difficulty::Hard);
    EXPECT_EQ(ai->accelerationSensitivity, 0.33f);
    EXPECT_EQ(ai->brakeSensitivity, 2.5f);
    EXPECT_EQ(ai->accelerationWander, 0.42f);
    EXPECT_EQ(ai->nitroProbability, 0.07f);

    // Custom before the first frame too.
    ai->difficulty = Difficulty::Custom;
    world.Frame();
    EXPECT_EQ(ai->accelerationSensitivity, 0.33f);
    EXPECT_EQ(ai->nitroProbability, 0.07f);
}

TEST_F(OpponentControlTest, BendsAndSpinSlowTheRequiredSpeed) {
    auto* body = racer->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    struct Case {
        float bendDegrees;  // route direction at the target against the bike's heading
        float spin;         // rad/s
        float share;        // of top speed
    };
    const Case cases[] = {
        {0, 0, 1.0f},   {22.5f, 0, 0.65f},
        {45, 0, 0.3f},  {90, 0, 0.3f},
        {-60, 0, 0.3f}, {0, 0.75f, 0.65f},  // 0.75 rad/s * 30 = 22.5 degrees of caution
        {0, 2, 0.3f},   {30, 0.5f, 0.3f + 0.7f * (15.0f / 45.0f)},  // the larger of the two counts
    };
    for (const Case& c : cases) {
        // Only the target's rotation changes, not its position, so the bend is tested apart from
        // the steering angle.
        targetObject->transform()->SetRotation(Quaternion::AngleAxis(c.bendDegrees, Vector3::up()));
        body->SetAngularVelocity({0, c.spin, 0});
        Step(50);
        EXPECT_NEAR(ai->requiredSpeed, 150 * c.share, 0.01f)
            << "bend " << c.bendDegrees << " spin " << c.spin;
    }
}

TEST_F(OpponentControlTest, ThrottleAndBrakeFollowTheSpeedGapAndItsSensitivities) {
    struct Case {
        float sensitivity;  // acceleration and brake alike
        float speed;        // top and required speed is 150
        float motor, brake;
    };
    // An input is the speed gap times the sensitivity, held to 0..1. At sensitivity 0.5, a speed
    // of 149 gives 1 * 0.5 = 0.5 throttle, while 100 gives 25 and is cut to 1. Throttle and brake
    // are not applied together.
    const Case cases[] = {
        {1, 149, 1, 0}, {1, 149.5f, 0.5f, 0}, {1, 150, 0, 0},       {1, 151, 0, 1},
        {1, 170, 0, 1}, {0.5f, 149, 0.5f, 0}, {0.5f, 151, 0, 0.5f}, {0.5f, 100, 1, 0},
    };
    for (const Case& c : cases) {
        ai->accelerationSensitivity = c.sensitivity;
        ai->brakeSensitivity = c.sensitivity;
        Step(c.speed);
        EXPECT_NEAR(bike->motorInput, c.motor, 1e-4f) << c.sensitivity << " at " << c.speed;
        EXPECT_NEAR(bike->brakeInput, c.brake, 1e-4f) << c.sensitivity << " at " << c.speed;
    }
    // The Hard preset has no wander and full sensitivity: a unit over is a full brake.
    ai->SetDifficulty(Difficulty::Hard);
    Step(151);
    EXPECT_EQ(bike->motorInput, 0.0f);
    EXPECT_EQ(bike->brakeInput, 1.0f);
}

TEST_F(OpponentControlTest, SteeringAimsAtTheTargetAndTheWanderStaysWithinItsDistance) {
    targetObject->transform()->SetPosition({10, 0, 10});  // 45 degrees right
    Step(50);
    EXPECT_NEAR(ai->targetAngle, 45, 1e-3f);
    // One hundredth of steering per degree: 45 degrees give 0.45. The next target lies about 117
    // degrees to the left, which would be -1.17 and is cut to -1.
    EXPECT_NEAR(bike->steerInput, 0.45f, 1e-4f);
    targetObject->transform()->SetPosition({-100, 0, -50});  // behind on the left: full lock
    Step(50);
    EXPECT_EQ(bike->steerInput, -1.0f);

    targetObject->transform()->SetPosition({0, 0, 20});
    Step(50);
    // Wander is turned on only now, since the steering numbers above hold only with the aim
    // exactly on the target. With the target at x = 0, offsetTargetPos.x is the sideways wander
    // itself.
    ai->maxWanderDistance = 3;
    ai->wanderRate = 0.25f;
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 600; ++i) {  // 10 s
        world.Frame();
        lo = std::min(lo, ai->offsetTargetPos.x);
        hi = std::max(hi, ai->offsetTargetPos.x);
    }
    EXPECT_GE(lo, -3.0f);
    EXPECT_LE(hi, 3.0f);
    EXPECT_GT(hi - lo, 0.3f);  // it does wander
}

TEST_F(OpponentControlTest, ARacerAlongsideBiasesTheSteeringAwayUntilTheNextSweep) {
    struct Case {
        const char* what;
        Vector3 at;
        bool racer;
        bool ignored;  // on the layer of racers passing through after a respawn
        float steer;
        bool left, right;
    };
    // The target is straight ahead, so the whole steer value comes from avoidance: 0.1 to the
    // right for a racer on the left, and the reverse. A racer on the pass-through layer is still
    // reported on its side but causes no swerve. The diagonal racer stands 6 m off, about 30
    // degrees left of straight ahead.
    const Case cases[] = {
        {"racer 2 m left", {-2, 0.5f, 0}, true, false, 0.1f, true, false},
        {"racer 2 m right", {2, 0.5f, 0}, true, false, -0.1f, false, true},
        // Only a racer beside it steers the bike: with none near, the side rays are not cast.
        {"wall 2 m left", {-2, 0.5f, 0}, false, false, 0.0f, false, false},
        {"respawned racer left", {-2, 0.5f, 0}, true, true, 0.0f, true, false},
        {"racer 4 m left", {-4, 0.5f, 0}, true, false, 0.0f, false, false},
        {"racer ahead-left on the diagonal", {-3, 0.5f, 5.2f}, true, false, 0.1f, true, false},
    };
    for (const Case& c : cases) {
        engine::GameObject* other = c.racer ? OtherRacer(c.at) : Wall(c.at, {0.6f, 1.2f, 2.0f});
        if (c.ignored) other->layer = engine::Layers::NameToLayer("IgnoreCollision");
        ai->SensorSweep();
        Step(50);
        // avoidanceSteer holds half of what reaches the bike: 0.05 here becomes 0.1 in steerInput.
        EXPECT_NEAR(ai->avoidanceSteer * 2, c.steer, 1e-5f) << c.what;
        EXPECT_NEAR(bike->steerInput, c.steer, 1e-4f) << c.what;  // the swerve counts twice
        EXPECT_EQ(ai->somethingLeft, c.left) << c.what;
        EXPECT_EQ(ai->somethingRight, c.right) << c.what;
        EXPECT_FALSE(ai->somethingFront) << c.what;
        engine::DestroyImmediate(other);
        // The bias is kept between sweeps, so it takes a new sweep, not just the racer's removal,
        // to clear it.
        ai->SensorSweep();
        EXPECT_EQ(ai->avoidanceSteer, 0.0f) << c.what;
    }
}

TEST_F(OpponentControlTest, ARacerAheadStartsAnOvertakeOnTheSideAwayFromIt) {
    struct Case {
        float x;  // of the racer 10 m ahead (2 m wide, so the centre ray finds it)
        float offset;
    };
    // A racer to the right (x = 0.6) is passed on the left, one to the left on the right, and one
    // dead ahead on the left.
    const Case cases[] = {{0, -1.5f}, {0.6f, -1.5f}, {-0.6f, 1.5f}};
    for (const Case& c : cases) {
        engine::GameObject* other = OtherRacer({c.x, 0.5f, 10}, {2, 1.2f, 2});
        ai->SensorSweep();
        EXPECT_TRUE(ai->somethingFront);
        EXPECT_EQ(ai->aiState, OpponentControl::AiState::Overtaking) << c.x;
        EXPECT_EQ(ai->overtakeTarget.get(), other) << c.x;
        // The sweep only starts the overtake; the routine that follows it has set the sideways
        // offset once a frame has run.
        world.Frame();
        EXPECT_EQ(ai->avoidOffset, c.offset) << c.x;
        Step(50);
        EXPECT_NEAR(ai->offsetTargetPos.x, c.offset, 1e-4f) << c.x;  // steering point moved aside

        Move(other, {c.x, 0.5f, 25});  // out of reach: the pass is over
        world.Frame();
        EXPECT_EQ(ai->aiState, OpponentControl::AiState::FollowingPath) << c.x;
        EXPECT_FALSE(ai->overtakeNow);
        EXPECT_EQ(ai->overtakeCounter, 0.0f);
        engine::DestroyImmediate(other);
        // One more frame without the racer, so the next case starts from a finished pass.
        world.Frame();
    }
}

TEST_F(OpponentControlTest, AnOvertakeEndsWhenTheRacerIsBehindOrAfterItsLongestTime) {
    engine::GameObject* other = OtherRacer({0, 0.5f, 10}, {2, 1.2f, 2});
    ai->SensorSweep();
    world.Frame();
    // The pass ends at some distance behind between these two positions: 4 m back still counts as
    // passing, 6 m back is over.
    Move(other, {0, 0.5f, -4});  // behind but close: still passing
    world.Frames(3);
    EXPECT_EQ(ai->aiState, OpponentControl::AiState::Overtaking);
    Move(other, {0, 0.5f, -6});
    world.Frame();
    EXPECT_EQ(ai->aiState, OpponentControl::AiState::FollowingPath);

    // Still right there ahead: the overtake gives up after maxOvertakeTime and starts afresh.
    Move(other, {0, 0.5f, 10});
    ai->SensorSweep();
    float start = engine::Time::time();
    // A negative value means not ended yet. If the overtake outlasts the 400 frames (about 6.7 s),
    // it stays at -1 and the check below fails.
    float ended = -1;
    for (int i = 0; i < 400 && ended < 0; ++i) {
        world.Frame();
        if (ai->aiState == OpponentControl::AiState::FollowingPath) ended = engine::Time::time() - start;
    }
    EXPECT_NEAR(ended, ai->maxOvertakeTime, 0.05f);
}

TEST_F(OpponentControlTest, BumpingARacerAheadStartsAnOvertakeButBeingHitFromBehindDoesNot) {
    struct Case {
        Vector3 at;
        bool overtakes;
    };
    // The racer sits at the origin facing +z, so the sign of z tells ahead from behind. Even 0.3 m
    // ahead and well to the side counts as ahead, while 0.2 m behind does not.
    const Case cases[] = {{{-1, 0.5f, 1.5f}, true},
                          {{1.2f, 0.5f, 0.3f}, true},
                          {{0.5f, 0.5f, -1.5f}, false},
                          {{-1.5f, 0.5f, -0.2f}, false}};
    for (const Case& c : cases) {
        engine::GameObject* other = OtherRacer(c.at);
        engine::Collision bump;
        // The collider is the only part of the collision filled in: the AI has to find the other
        // racer and its position from that.
        bump.collider = other->GetComponent<engine::Collider>();
        ai->OnCollisionEnter(bump);
        EXPECT_EQ(ai->aiState == OpponentControl::AiState::Overtaking, c.overtakes)
            << c.at.x << "," << c.at.z;
        EXPECT_EQ(ai->overtakeTarget.get() == other, c.overtakes);
        engine::DestroyImmediate(other);
        world.Frame();  // the routine sees its racer gone and ends the pass
        EXPECT_EQ(ai->aiState, OpponentControl::AiState::FollowingPath);
    }
}

TEST_F(OpponentControlTest, ARacerOnOurFrontWheelIsFollowedJustUnderItsPace) {
    // The racer's back is 3 m ahead, too near to pull out, so its pace limits ours: nine tenths of
    // 40 is 36. At 60 that is far too fast, hence the full brake.
    engine::GameObject* close = OtherRacer({0, 0.5f, 4}, {2, 1.2f, 2});
    close->GetComponent<Motorbike_Controller>()->currentSpeed = 40;
    ai->SensorSweep();
    Step(60);
    EXPECT_NEAR(ai->requiredSpeed, 36, 1e-3f);
    EXPECT_EQ(bike->brakeInput, 1.0f);

    Move(close, {0, 0.5f, 7.5f});  // 6.5 m to its back: room to pull out at speed
    ai->SensorSweep();
    Step(60);
    EXPECT_NEAR(ai->requiredSpeed, 150, 1e-3f);
}

TEST_F(OpponentControlTest, AWallAheadIsLookedForOnlyByABikeCloseToCountingAsStuck) {
    // The wall's near face is 7.5 m ahead and stays there for the whole loop, so only the stuck
    // timer decides whether it is seen.
    engine::GameObject* wall = Wall({0, 0.5f, 8}, {6, 2, 1});
    const struct {
        float stuckFor;
        // The threshold itself counts as stuck enough: a tenth of a second short of it the wall is
        // ignored, exactly on it the wall is seen.
        bool seen;
    } cases[] = {{0, false},
                 {OpponentControl::kReverseAfter - OpponentControl::kFrontSenseBeforeReverse - 0.1f, false},
                 {OpponentControl::kReverseAfter - OpponentControl::kFrontSenseBeforeReverse, true},
                 {OpponentControl::kReverseAfter + 1, true}};
    for (const auto& c : cases) {
        ai->stuckTimer = c.stuckFor;
        ai->SensorSweep();
        EXPECT_EQ(ai->somethingFront, c.seen) << c.stuckFor;
    }
    // A racer ahead is seen whatever the timer says.
    engine::DestroyImmediate(wall);
    // Same timer value as the first case, where the wall went unseen, so the difference comes from
    // this being a racer.
    OtherRacer({0, 0.5f, 10}, {2, 1.2f, 2});
    ai->stuckTimer = 0;
    ai->SensorSweep();
    EXPECT_TRUE(ai->somethingFront);
}

TEST_F(OpponentControlTest, StuckAgainstAWallItBacksUpThenAsksForARespawn) {
    // The near face is 2.5 m ahead, and the racer stays at the origin because its bike does not
    // ride. The respawn node is some 47 m away, so Respawned() turns true only through a respawn.
    Wall({0, 0.5f, 3}, {6, 2, 1});
    targetObject->transform()->SetPosition({10, 0, 20});  // steering right
    world.Frame();
    MoveAway();
    racer->transform()->SetPosition({0, 0, 0});
    float reverseAt = -1, reverseOffAt = -1, respawnAt = -1;
    float steerWhileReversing = 0;
    // Twelve seconds of frames, two more than the respawn needs. The times are the world's clock,
    // so they count from its start and include the frame already run.
    for (int i = 0; i < 12 * 60 && respawnAt < 0; ++i) {
        world.Frame();
        float t = engine::Time::time();
        if (ai->reverse && reverseAt < 0) reverseAt = t;
        // Tested before the reverse flag, so the frame of the respawn ends the loop and isn't
        // taken for a phase of reversing.
        if (Respawned()) {
            respawnAt = t;
            break;
        }
        if (ai->reverse) {
            ai->FixedUpdate();  // the inputs of the next physics step
            steerWhileReversing = bike->steerInput;
            EXPECT_EQ(bike->motorInput, 0.0f);
            EXPECT_EQ(bike->brakeInput, 1.0f);
        }
        if (!ai->reverse && reverseAt > 0 && reverseOffAt < 0) reverseOffAt = t;
    }
    // The stages: 3 s without moving starts the reverse, it lasts 3 s, and a rider still stuck at
    // 10 s is respawned, which also clears the timer.
    EXPECT_NEAR(reverseAt, 3.0f, 0.05f);
    EXPECT_NEAR(reverseOffAt - reverseAt, 3.0f, 0.05f);
    EXPECT_LT(steerWhileReversing, 0.0f);  // the front turns the other way backing out
    EXPECT_NEAR(respawnAt, 10.0f, 0.05f);
    EXPECT_EQ(ai->stuckTimer, 0.0f);
}

TEST_F(OpponentControlTest, NoStuckHandlingBeforeTheStartOrOnceFinished) {
    Wall({0, 0.5f, 3}, {6, 2, 1});
    struct Case {
        const char* what;
        bool started, finished, knockedOut;
    };
    const Case cases[] = {
        {"before the start", false, false, false},
        {"finished", true, true, false},
        {"knocked out", true, false, true},
    };
    for (const Case& c : cases) {
        race->raceStarted = c.started;
        stats->finishedRace = c.finished;
        stats->knockedOut = c.knockedOut;
        ai->stuckTimer = 0;
        // Five seconds is well past the 3 s after which a stuck rider would reverse, so a timer
        // that ran in any of these states would show.
        world.Frames(5 * 60);
        EXPECT_EQ(ai->stuckTimer, 0.0f) << c.what;
        EXPECT_FALSE(ai->reverse) << c.what;
    }
}

TEST_F(OpponentControlTest, ABrakeZoneCapsTheRequiredSpeedWhileInside) {
    engine::GameObject* zoneObject = world.Create("Brake Zone");
    zoneObject->AddComponent<Brakezone>()->targetSpeed = 60;
    auto* volume = zoneObject->AddComponent<engine::BoxCollider>();
    volume->isTrigger = true;

    ai->OnTriggerEnter(*volume);
    // The zone is a ceiling, not a set speed. With a bend of 20 degrees the formula alone gives
    // about 103 and is cut to 60; with 60 degrees it gives 45, already below the zone, so the
    // check is "at most".
    for (float bend : {0.0f, 20.0f, 60.0f}) {
        targetObject->transform()->SetRotation(Quaternion::AngleAxis(bend, Vector3::up()));
        for (float speed : {0.0f, 59.0f, 120.0f}) {
            ai->OnTriggerStay(*volume);
            Step(speed);
            EXPECT_LE(ai->requiredSpeed, 60.0f) << bend << " " << speed;
        }
    }
    // On a straight route the formula gives the full 150, so a result of exactly 60 can only come
    // from the zone.
    targetObject->transform()->SetRotation(Quaternion::identity());
    Step(120);
    EXPECT_EQ(ai->requiredSpeed, 60.0f);
    EXPECT_EQ(bike->brakeInput, 1.0f);

    ai->OnTriggerExit(*volume);
    Step(120);
    EXPECT_FALSE(ai->brakezone);
    EXPECT_EQ(ai->brakeSpeed, 60.0f);  // kept for a knockout
    EXPECT_EQ(ai->requiredSpeed, 150.0f);

    // The rider is outside the zone by now: a knocked-out racer is held to the speed remembered
    // from the last one.
    stats->knockedOut = true;
    Step(120);
    EXPECT_EQ(ai->requiredSpeed, 60.0f);
}

TEST_F(OpponentControlTest, NitroTriggersFireByTheDifficultysChance) {
    engine::GameObject* strip = world.Create("Nitro");
    strip->tag = OpponentControl::kNitroTriggerTag;
    auto* volume = strip->AddComponent<engine::BoxCollider>();
    volume->isTrigger = true;
    struct Case {
        Difficulty difficulty;
        float lo, hi;  // of the share of triggers that fire, over many riders
    };
    // The chance is drawn anew for each rider, so the share that fires settles near the middle of
    // the preset's range: 0.125 for Easy, 0.5 for Meduim and 0.75 for Hard. The bands leave room
    // for the luck of 1000 draws.
    const Case cases[] = {{Difficulty::Easy, 0.08f, 0.17f},
                          {Difficulty::Meduim, 0.44f, 0.56f},
                          {Difficulty::Hard, 0.69f, 0.81f}};
    for (const Case& c : cases) {
        int fired = 0;
        const int riders = 1000;
        for (int i = 0; i < riders; ++i) {
            ai->SetDifficulty(c.difficulty);
            if (c.difficulty == Difficulty::Hard) {
                ASSERT_GE(ai->nitroProbability, 0.5f);
            }
            if (c.difficulty == Difficulty::Easy) {
                ASSERT_LE(ai->nitroProbability, 0.25f);
            }
            ai->OnTriggerEnter(*volume);
            if (bike->usingNitro) ++fired;
            // No frames run in this loop, so a burn would not end by itself. Stopping the routine
            // and clearing the flag gives the next rider a fresh start, and the flag then tells
            // only about its own trigger.
            ai->StopCoroutine("Nitro");
            bike->usingNitro = false;
        }
        float share = static_cast<float>(fired) / riders;
        EXPECT_GE(share, c.lo) << engine::EnumName(c.difficulty);
        EXPECT_LE(share, c.hi) << engine::EnumName(c.difficulty);
    }
}

TEST_F(OpponentControlTest, NitroBurnsFiveSecondsAndNeverForAKnockedOutRacer) {
    engine::GameObject* strip = world.Create("Nitro");
    strip->tag = OpponentControl::kNitroTriggerTag;
    auto* volume = strip->AddComponent<engine::BoxCollider>();
    volume->isTrigger = true;
    // A chance of 1 takes luck out of it: the trigger must fire, and the knocked-out racer below
    // is refused for its state alone.
    ai->nitroProbability = 1;
    ai->OnTriggerEnter(*volume);
    EXPECT_TRUE(bike->usingNitro);
    // The two waits bracket the five seconds: still burning at 4.9 s, out by 5.1 s.
    world.Seconds(4.9f);
    EXPECT_TRUE(bike->usingNitro);
    world.Seconds(0.2f);
    EXPECT_FALSE(bike->usingNitro);

    stats->knockedOut = true;
    ai->OnTriggerEnter(*volume);
    EXPECT_FALSE(bike->usingNitro);
}

}  // namespace

namespace {

// After the finish (or for an automatic time trial) the race hands the player's bike to the AI: the
// rider added at run time finds the racer's statistics and bike by itself and rides at once.
TEST(OpponentTakeoverTest, TheAiAddedToThePlayersBikeFindsItsPartnersAndRides) {
    control_test::RacerFixture scene;
    auto* player = scene.racer->AddComponent<PlayerControl>();
    player->inputType = PlayerControl::InputTypes::Desktop;
    engine::GameObject* lookAhead = scene.world.Create("Player Progress Tracker");
    // Ahead and to the left at 45 degrees, so a rider that really follows the target must steer
    // negative.
    lookAhead->transform()->SetPosition({-10, 0, 10});
    scene.stats->target = lookAhead->transform();
    scene.bike->topSpeed = 150;
    scene.world.Frame();

    // The AI component does not exist before this call. Its stats and bike_controller are not set
    // by the test, so the checks below show that it found both on the racer, and that the player's
    // control was switched off and no longer competes for the inputs.
    scene.stats->AIMode();
    auto* ai = scene.racer->GetComponent<OpponentControl>();
    ASSERT_NE(ai, nullptr);
    EXPECT_FALSE(player->enabled());
    EXPECT_TRUE(ai->enabled());
    EXPECT_EQ(ai->stats.get(), scene.stats);
    EXPECT_EQ(ai->bike_controller.get(), scene.bike);
    EXPECT_GE(ai->randomValue, 0.0f);
    EXPECT_LE(ai->randomValue, 100.0f);
    // Unlike the tests above, nothing calls FixedUpdate by hand: the world's own frames must get
    // the new rider to write the inputs.
    scene.world.Frames(5);
    EXPECT_GT(scene.bike->motorInput, 0.0f);  // full pace ahead
    EXPECT_LT(scene.bike->steerInput, 0.0f);  // towards the look-ahead point on the left
}

}  // namespace
