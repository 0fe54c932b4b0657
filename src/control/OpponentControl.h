// The AI rider. It chases the look-ahead point that the racer's progress tracker moves along the
// route, weaving around the racing line by smooth noise; slows for sharp bends and for its own
// spin; sweeps seven rays ten times a second for walls and racers; swerves from racers alongside;
// pulls out to pass a racer ahead; backs up when stuck and asks for a respawn when stuck for long;
// obeys brake zones and fires nitro at nitro triggers by chance. Its output is the same three
// inputs a player gives, written into the bike every physics step. It also takes over the
// player's bike after the finish or in an automatic time trial.
//
// Speeds are in the bike's display unit, distances in metres, angles in degrees.
#pragma once

#include "platform/core/Core.h"
#include "race/RaceHooks.h"

class Motorbike_Controller;
class RacerProximity;
class VehicleController;
namespace Vorn {
class Statistics;
}

class OpponentControl : public engine::Component, public AiDriver {
    ENGINE_COMPONENT(OpponentControl)
  public:
    using AiDifficulty = ::AiDifficulty;
    enum class AiState { FollowingPath = 0, Overtaking = 1 };

    static constexpr const char* kNitroTriggerTag = "NitroTrigger";
    static constexpr float kStuckSpeed = 3;    // at or below this the bike counts as stuck
    static constexpr float kReverseAfter = 3;  // seconds stuck before backing up
    static constexpr float kReverseFor = 3;    // seconds of backing up
    static constexpr float kNitroSeconds = 5;  // burn from a nitro trigger
    static constexpr float kRespawnIgnoreCollision = 3;
    static constexpr float kSensorDelay = 1;      // first sweep after the start
    static constexpr float kSensorPeriod = 0.1f;  // then ten sweeps a second
    // Stuck this long short of kReverseAfter, a sweep looks ahead for anything in the way; far more
    // than the time between sweeps.
    static constexpr float kFrontSenseBeforeReverse = 1;
    // A racer closer than this straight ahead is right on our front wheel: ease off while we pull
    // out, so we pass it instead of riding into its back wheel.
    static constexpr float kCloseAheadDistance = 5;
    static constexpr float kCloseAheadSpeedShare = 0.9f;  // share of the racer's speed we hold meanwhile
    // ... but never less than this share of the full-caution speed.
    static constexpr float kCloseAheadCautionShare = 0.5f;
    static constexpr float kNoiseSeedRange = 100;  // randomValue is drawn from 0..this
    // Rates drawn before the first frame when randomBehaviour is set.
    static constexpr float kWanderRateMin = 0.01f, kWanderRateMax = 0.25f;
    static constexpr float kFluctuationRateMin = 0.1f, kFluctuationRateMax = 1;
    // Side sensors: the diagonal and side rays' turn from the heading, degrees, and the share of
    // avoidanceSensitivity a racer found by one of them swerves us.
    static constexpr float kDiagonalRayAngle = 30;
    static constexpr float kSideRayAngle = 90;
    static constexpr float kSwerveShare = 0.5f;
    // An overtake ends when the racer passed is more than kPassedDistance behind us (beyond
    // kBehindAngle of our heading) or more than kOvertakeReach away whichever way.
    static constexpr float kBehindAngle = 90;
    static constexpr float kPassedDistance = 5;
    static constexpr float kOvertakeReach = 20;
    // Drift races: the handbrake is let go once the slide reaches this angle, degrees; below
    // kSlideMinForward m/s forward the slide angle is measured against that speed.
    static constexpr float kSlideHeldAngle = 15;
    static constexpr float kSlideMinForward = 0.1f;

    AiDifficulty difficulty = AiDifficulty::Meduim;  // preset applied before the first frame
    AiState aiState = AiState::FollowingPath;
    engine::Ref<Vorn::Statistics> stats;                // the racer's statistics, found at creation
    engine::Ref<Motorbike_Controller> bike_controller;  // the bike ridden, found at creation; empty on a car
    float accelerationSensitivity = 1;                  // throttle per unit of speed deficit
    float accelerationWander = 0.1f;                    // depth of throttle fluctuation, 0 none .. 1 full
    float accelerationFluctationRate = 0.5f;            // speed of throttle fluctuation
    float brakeSensitivity = 1;                         // brake per unit of speed excess
    float steerSensitivity = 0.01f;                     // steering per degree of target bearing
    float handbrake = 0;                                // 0..1, this step's handbrake
    float driftEntryAngle = 12;                         // target bearing, degrees, that starts a slide
    float driftEntrySpeed = 30;                         // speed in the vehicle's unit above which it slides
    float avoidanceSensitivity = 0.1f;                  // size of a swerve from a racer alongside
    float maxWanderDistance = 3;          // largest sideways wander from the racing line, metres
    float wanderRate = 0.1f;              // speed of the wander
    float cautionSpeed = 0.3f;            // share of top speed at full caution
    float overtakeStrength = 1.5f;        // sideways offset while overtaking, metres
    float nitroProbability = 0.5f;        // chance of nitro at a nitro trigger, 0..1
    float cautionAngle = 45;              // bend or spin angle at which caution is full, degrees
    float cautionAmount = 30;             // degrees of caution per radian per second of spin
    float maxOvertakeTime = 5;            // longest overtake, seconds
    bool randomBehaviour = true;          // randomise wander and fluctuation rates before the first frame
    float forwardDistance = 18;           // length of the three forward rays
    float forwardLateralDistance = 1.5f;  // sideways offset of the two outer forward rays
    float sidewayDistance = 2.5f;         // length of the two side rays
    float angleDistance = 8;              // length of the two diagonal rays
    float sensorHeight = 0;               // height of the ray origins above the bike's origin (track set-up)
    float respawnTime = 10;               // seconds stuck before a respawn
    engine::Ref<engine::Transform> target;           // the route target point, from stats
    engine::Ref<engine::GameObject> overtakeTarget;  // racer being overtaken
    engine::Vector3 offsetTargetPos;                 // steering point: target plus sideways offset
    engine::Vector3 steerVector;                     // steering point in the bike's local frame
    float newSteer = 0;                              // last steering value
    float avoidanceSteer = 0;                        // swerve from the side sensors
    float avoidOffset = 0;                           // sideways offset while overtaking
    float randomValue = 0;                           // this racer's noise seed, 0..100
    float requiredSpeed = 0;                         // speed wanted in this step
    float aproachingAngle = 0;     // route direction at the target against the bike's heading
    float spinningAngle = 0;       // spin rate times cautionAmount
    float cautionRequired = 0;     // caution factor, 0..1
    float throttleSensitvity = 0;  // gain used in this step
    float throttle = 0;            // combined throttle (positive) or brake (negative), -1..1
    float targetAngle = 0;         // bearing of the steering point
    float stuckTimer = 0;          // seconds at speed 3 or less
    float reverseTimer = 0;        // seconds backing up
    float topSpeed = 0;            // top speed used this step
    float currentSpeed = 0;        // the bike's speed, copied each physics step
    float brakeSpeed = 50;         // speed limit inside a brake zone or after a knockout
    float overtakeCounter = 0;     // seconds in the current overtake
    bool overtakeNow = false;      // an overtake routine is running
    bool reverse = false;          // backing up
    // What the last sweep's rays met. A sweep casts only the rays whose answer can matter: the
    // side rays where another racer could be on them (only a racer there steers the bike), the
    // forward rays where a racer could be ahead or while the bike is close to counting as stuck
    // (only then does something in front send it backing up).
    bool somethingFront = false;  // a forward ray hit something
    bool somethingLeft = false;   // a left diagonal or left side ray hit something
    bool somethingRight = false;  // a right diagonal or right side ray hit something
    bool brakezone = false;       // inside a brake zone

    // The racer straight ahead within kCloseAheadDistance found by the last sweep (empty if none).
    engine::Ref<engine::GameObject> closeAhead;

    // Custom changes nothing (not even `difficulty`); the other presets store the difficulty and
    // draw their random parts anew on every call.
    void SetDifficulty(AiDifficulty newDifficulty) override;
    // Gives the bike back to the player's controls (control/RacerDrivers.cpp).
    void HandOverToPlayer() override;
    // Writes motor, brake and steering into the bike (a negative throttle becomes brake).
    void FeedInput(float motor, float brake, float steer);
    // The handbrake of a car in a drift race: pulled into a bend to throw the tail out, let go once
    // the slide is under way (a motorbike ignores it).
    float DriftHandbrake() const;
    // The vehicle driven: the racer's bike or car controller, or null.
    VehicleController* Vehicle() const;

    // The steps the engine drives, callable on their own.
    void Navigate();                   // one physics step of path following
    void SensorSweep();                // the seven rays
    void StuckCheck(float deltaTime);  // one frame of stuck handling
    void StartOvertake();              // unless already overtaking
    void StartReverse();
    void StartNitro(float seconds);

    // Whether the object is another racer: not passing through ("IgnoreCollision") and its root
    // carries racer statistics.
    static bool IsRacer(const engine::GameObject& go);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void Reflect(engine::Reflector& r) override;

  private:
    // Whether another racer's colliders could be on the ray from `origin` along `direction`.
    bool RacerCouldBeOn(engine::Vector3 origin, engine::Vector3 direction, float length);
    engine::Routine Overtake();
    engine::Routine Reverse();
    engine::Routine Nitro(float seconds);
    void EndOvertake();

    RacerProximity* proximity_ = nullptr;
    const engine::Scene* proximityScene_ = nullptr;
};

ENGINE_ENUM_NAMES(OpponentControl::AiState, "FollowingPath", "Overtaking")
