/*
 * Drives a computer-controlled racer by turning its position relative to a moving target into
 * throttle, brake, steering and handbrake inputs. Three clocks work on shared state: a repeating
 * sensor sweep records nearby racers and obstacles, each physics step steers and sets the speed
 * from the latest sweep, and each frame checks whether the racer is stuck. Overtaking, reversing
 * and nitro run as coroutines that set flags and offsets for the driving code to read. A sweep's
 * results stay in force until the next one.
 */
#include "control/OpponentControl.h"

#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "progress/Checkpoint.h"
#include "progress/Statistics.h"
#include "race/RaceManager.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/RacerProximity.h"
#include "vehicle/VehicleController.h"

ENGINE_REGISTER_COMPONENT(OpponentControl)

using engine::Vector3;
using engine::Mathf::Clamp;

namespace {

// Nearest hit of a sensor ray on the default ray-cast layers, never one of the racer's own colliders.
bool Sense(const engine::GameObject& self, Vector3 origin, Vector3 direction, float length,
           engine::RaycastHit& hit) {
    return engine::Physics::Raycast(origin, direction, hit, length, engine::Physics::DefaultRaycastLayers,
                                    &self);
}

// The difficulty presets: throttle and brake gains, and the ranges the throttle wander and the
// nitro chance are drawn from each time a preset is applied.
struct DifficultyPreset {
    // The gains multiply the speed error before it is clamped to 1. With 0.5 full throttle needs a
    // shortfall of 2 speed units, with 0.8 it needs 1.25, and with 1 it needs 1, so a higher
    // preset holds its speed more tightly.
    float acceleration, brake;
    float wanderMin, wanderMax;
    float nitroMin, nitroMax;
};
constexpr DifficultyPreset kEasy{0.5f, 0.5f, 0.5f, 0.75f, 0, 0.25f};
constexpr DifficultyPreset kMedium{0.8f, 0.8f, 0.1f, 0.25f, 0.25f, 0.75f};
constexpr DifficultyPreset kHard{1, 1, 0, 0, 0.5f, 1};

engine::GameObject* RootObject(engine::GameObject* go) {
    return go ? go->transform()->root()->gameObject() : nullptr;
}

}  // namespace

void OpponentControl::SetDifficulty(AiDifficulty newDifficulty) {
    const DifficultyPreset* preset = nullptr;
    switch (newDifficulty) {
        case AiDifficulty::Custom:
            // Custom keeps the sensitivities, wander and nitro chance already set on the
            // component; the other presets overwrite them.
            return;
        case AiDifficulty::Easy:
            preset = &kEasy;
            break;
        case AiDifficulty::Meduim:
            preset = &kMedium;
            break;
        case AiDifficulty::Hard:
            preset = &kHard;
            break;
    }
    // A value outside the enum's cases, such as a bad stored number, changes nothing.
    if (!preset) return;
    accelerationSensitivity = preset->acceleration;
    brakeSensitivity = preset->brake;
    // Hard's wander is exactly none: no draw, as the table gives no range.
    accelerationWander = preset->wanderMax > preset->wanderMin
                             ? engine::Random::Range(preset->wanderMin, preset->wanderMax)
                             : preset->wanderMin;
    nitroProbability = engine::Random::Range(preset->nitroMin, preset->nitroMax);
    difficulty = newDifficulty;
}

void OpponentControl::Awake() {
    stats = GetComponent<Vorn::Statistics>();
    bike_controller = GetComponent<Motorbike_Controller>();
    // Used as the second noise coordinate, so racers sampling at the same time follow different
    // wander and throttle patterns.
    randomValue = engine::Random::value() * kNoiseSeedRange;
}

VehicleController* OpponentControl::Vehicle() const {
    return GetComponent<VehicleController>();
}

void OpponentControl::Start() {
    SetDifficulty(difficulty);
    // With randomBehaviour off, the two rates keep their configured values; the preset's own draws
    // above still happen.
    if (randomBehaviour) {
        wanderRate = engine::Random::Range(kWanderRateMin, kWanderRateMax);
        accelerationFluctationRate = engine::Random::Range(kFluctuationRateMin, kFluctuationRateMax);
    }
    InvokeRepeating(
        "SensorSweep", [this] { SensorSweep(); }, kSensorDelay, kSensorPeriod);
}

void OpponentControl::FixedUpdate() {
    if (!stats) return;
    VehicleController* vehicle = Vehicle();
    currentSpeed = vehicle ? vehicle->DisplaySpeed() : 0.0f;
    // A brake zone replaces the vehicle's top speed with the zone's target speed, and everything
    // Navigate derives from topSpeed scales with it. Without a vehicle the limit is zero.
    topSpeed = (brakezone || stats->knockedOut) ? brakeSpeed : (vehicle ? vehicle->DisplayTopSpeed() : 0.0f);
    Navigate();
}

void OpponentControl::Navigate() {
    target = stats ? stats->target : engine::Ref<engine::Transform>();
    // With no target no new inputs are sent, so the vehicle keeps the last ones it was given.
    if (!target) return;
    engine::Transform* self = transform();

    // Compares headings, not positions: the angle grows when the track at the target points away
    // from where the racer is facing, which announces a bend.
    aproachingAngle = Vector3::Angle(target->forward(), self->forward());
    auto* body = GetComponent<engine::Rigidbody>();
    spinningAngle = (body ? body->angularVelocity().magnitude() : 0.0f) * cautionAmount;
    // The larger of the two angles decides how far to slow down. For example, with cautionAngle 50
    // and a larger angle of 25, cautionRequired is 0.5; with topSpeed 200 and cautionSpeed 0.4,
    // requiredSpeed then lies halfway between 200 and 80, at 140.
    cautionRequired = engine::Mathf::InverseLerp(0, cautionAngle, std::max(spinningAngle, aproachingAngle));
    requiredSpeed = engine::Mathf::Lerp(topSpeed, topSpeed * cautionSpeed, cautionRequired);

    // A racer right on our front wheel: hold a little under its pace while the overtake takes us
    // round it, but never crawl, or a fallen rider would stop the whole pack behind it.
    if (engine::GameObject* ahead = closeAhead.get()) {
        // The ray may have hit a child collider, so the vehicle is looked for on the root object.
        if (auto* aheadVehicle = RootObject(ahead)->GetComponent<VehicleController>()) {
            float pace = std::max(aheadVehicle->DisplaySpeed() * kCloseAheadSpeedShare,
                                  topSpeed * cautionSpeed * kCloseAheadCautionShare);
            requiredSpeed = std::min(requiredSpeed, pace);
        }
    }

    // Noise from 0 to 1 is stretched to -1 to 1, so 0.5 keeps to the line and 0.75 gives half of
    // maxWanderDistance to the right. While overtaking, the side chosen by the Overtake routine
    // replaces the wander.
    float offset =
        aiState == AiState::FollowingPath
            ? maxWanderDistance *
                  (engine::PerlinNoise(engine::Time::time() * wanderRate, randomValue) * 2.0f - 1.0f)
            : avoidOffset;
    // The shift runs along the target's own right axis, so it stays across the track whichever way
    // the racer is facing.
    offsetTargetPos = target->position() + target->right() * offset;

    // One signed value covers both pedals. Wanting 100 while doing 101 with a brake gain of 0.5
    // gives -0.5, which FeedInput turns into half brake.
    throttleSensitvity = requiredSpeed < currentSpeed ? brakeSensitivity : accelerationSensitivity;
    throttle = Clamp((requiredSpeed - currentSpeed) * throttleSensitvity, -1.0f, 1.0f);
    float fluctuation = engine::PerlinNoise(engine::Time::time() * accelerationFluctationRate, randomValue);
    // The factor runs from 1 - accelerationWander up to 1, so it can only weaken the pedal,
    // braking included. With a wander of 0.25 the pedal varies between 75% and 100%; with 0 it is
    // untouched.
    throttle *= 1.0f - accelerationWander + fluctuation * accelerationWander;

    steerVector = self->InverseTransformPoint(offsetTargetPos);
    // The angle is zero straight ahead and positive to the right: a point 10 ahead and 10 to the
    // right gives 45 degrees.
    targetAngle = std::atan2(steerVector.x, steerVector.z) * engine::Mathf::Rad2Deg;
    float steer = Clamp(targetAngle * steerSensitivity, -1.0f, 1.0f);
    newSteer = steer;
    // Must come after targetAngle is updated, which DriftHandbrake tests, and before FeedInput,
    // which sends the result.
    handbrake = DriftHandbrake();

    FeedInput(throttle, throttle, steer);
}

void OpponentControl::FeedInput(float motor, float brake, float steer) {
    float motorOut;
    float brakeOut;
    if (!reverse) {
        // Both arguments carry the same signed throttle from Navigate, and the clamps split it:
        // 0.6 becomes motor 0.6 and brake 0, while -0.6 becomes motor 0 and brake 0.6.
        motorOut = Clamp(motor, 0.0f, 1.0f);
        brakeOut = -Clamp(brake, -1.0f, 0.0f);
    } else {
        // Full brake drives a slow bike backwards; backing out turns the front the other way.
        motorOut = 0;
        brakeOut = 1;
        steer = -steer;
    }
    float steerOut = avoidanceSteer + steer;
    if (VehicleController* vehicle = Vehicle()) {
        VehicleController::Inputs in = vehicle->GetInputs();  // nitro stays as the nitro routine set it
        in.throttle = motorOut;
        in.brake = brakeOut;
        // The swerve counts twice: once in the steering sum and once more on top of it.
        in.steer = steerOut + avoidanceSteer;
        in.handbrake = handbrake;
        vehicle->SetInputs(in);
    }
}

// Pulls the handbrake to start a slide and lets go once the slide is wide enough. It acts only in
// a drift race, while not reversing, and when both the speed and the angle to the target reach
// their entry thresholds.
float OpponentControl::DriftHandbrake() const {
    RaceManager* race = RaceManager::instance.get();
    if (!race || race->_raceType != RaceManager::RaceType::Drift || reverse) return 0;
    const auto* body = GetComponent<engine::Rigidbody>();
    if (!body || currentSpeed < driftEntrySpeed || std::fabs(targetAngle) < driftEntryAngle) return 0;
    const Vector3 local = transform()->InverseTransformDirection(body->velocity());
    // Slip is the angle between the direction of travel and the racer's length: 5 sideways with 10
    // forward gives about 27 degrees. The floor on the forward part stops a tiny sideways movement
    // at near standstill from reading as a wide slide.
    const float slip = std::fabs(std::atan2(local.x, std::max(kSlideMinForward, std::fabs(local.z)))) *
                       engine::Mathf::Rad2Deg;
    return slip < kSlideHeldAngle ? 1.0f : 0.0f;
}

bool OpponentControl::IsRacer(const engine::GameObject& go) {
    // The layer number is looked up once, on the first call, and shared by all opponents.
    static const int ignoreLayer = engine::Layers::NameToLayer("IgnoreCollision");
    if (go.layer == ignoreLayer) return false;
    // Colliders may sit on child objects, so the racer's statistics are sought on the root.
    // Scenery has none there and is rejected.
    return go.transform()->root()->gameObject()->GetComponent<Vorn::Statistics>() != nullptr;
}

// A cheap test that spares physics rays. True means only that a racer may be near the segment, so
// the ray must still be cast; false lets the caller skip it.
bool OpponentControl::RacerCouldBeOn(Vector3 origin, Vector3 direction, float length) {
    // The lookup is repeated only when the scene changes, and a missing system is remembered as
    // well.
    if (proximityScene_ != scene()) {
        proximityScene_ = scene();
        proximity_ = proximityScene_ ? proximityScene_->GetSystem<RacerProximity>() : nullptr;
    }
    // Without the racers' whereabouts every ray is cast. The reach is a racer's colliders' and
    // what two racers can cover in a physics step, should the racers stand as gathered a step ago.
    constexpr float kStepTravel = 4;
    // The racer's own root is passed along so that it does not count as a racer near its own ray.
    return !proximity_ || proximity_->AnyRacerNearSegment(origin, origin + direction * length,
                                                          Motorbike_Controller::kRacerReach + kStepTravel,
                                                          transform()->root());
}

void OpponentControl::SensorSweep() {
    // Every result starts empty, so a racer that has moved away stops affecting the steering and
    // pace. overtakeTarget is left alone because a running overtake still needs it.
    avoidanceSteer = 0;
    somethingFront = false;
    somethingLeft = false;
    somethingRight = false;
    closeAhead = nullptr;

    engine::Transform* self = transform();
    const engine::GameObject& me = *gameObject();
    Vector3 origin = self->position() + Vector3::up() * sensorHeight;
    Vector3 forward = self->forward();
    Vector3 right = self->right();
    Vector3 up = self->up();

    // What is in front matters to a bike close to counting as stuck; a racer in front, to any.
    const bool frontMatters = stuckTimer >= kReverseAfter - kFrontSenseBeforeReverse;
    engine::RaycastHit hit;
    if ((frontMatters || RacerCouldBeOn(origin, forward, forwardDistance)) &&
        Sense(me, origin, forward, forwardDistance, hit)) {
        engine::GameObject* other = hit.gameObject();
        if (other && IsRacer(*other)) {
            // Updated even during an overtake. The routine reads the target again each frame, so
            // it moves on to the newest racer in front without restarting.
            overtakeTarget = other;
            if (aiState != AiState::Overtaking) StartOvertake();
            if (hit.distance < kCloseAheadDistance) closeAhead = other;
        }
        somethingFront = true;
    }
    // The rays either side of the centre tell only whether something is in front.
    if (frontMatters && !somethingFront &&
        Sense(me, origin + right * forwardLateralDistance, forward, forwardDistance, hit))
        somethingFront = true;
    if (frontMatters && !somethingFront &&
        Sense(me, origin - right * forwardLateralDistance, forward, forwardDistance, hit))
        somethingFront = true;

    struct SideRay {
        float degrees;  // turned about the bike's up axis, positive to the right
        float length;
        bool rightSide;
        float swerve;  // times avoidanceSensitivity, away from the racer
    };
    // Negative steering goes left, so a racer on the right gives a negative swerve and one on the
    // left a positive one.
    const SideRay rays[] = {
        {kDiagonalRayAngle, angleDistance, true, -kSwerveShare},
        {-kDiagonalRayAngle, angleDistance, false, kSwerveShare},
        {kSideRayAngle, sidewayDistance, true, -kSwerveShare},
        {-kSideRayAngle, sidewayDistance, false, kSwerveShare},
    };
    for (const SideRay& ray : rays) {
        Vector3 dir = engine::Quaternion::AngleAxis(ray.degrees, up) * forward;
        // Obstacles other than racers can mark a side too, but only when a racer is near enough to
        // the ray for it to be cast.
        if (!RacerCouldBeOn(origin, dir, ray.length) || !Sense(me, origin, dir, ray.length, hit)) continue;
        (ray.rightSide ? somethingRight : somethingLeft) = true;
        engine::GameObject* other = hit.gameObject();
        // Assigned, not added: the last ray to hit a racer wins. With racers on both side rays,
        // the left one comes last and the swerve goes right.
        if (other && IsRacer(*other)) avoidanceSteer = avoidanceSensitivity * ray.swerve;
    }
}

void OpponentControl::StartOvertake() {
    if (aiState == AiState::Overtaking) return;
    // A routine whose overtake ended this frame may not have seen it yet; one overtake at a time.
    StopCoroutine("Overtake");
    StartCoroutine(Overtake(), "Overtake");
}

// Returns Navigate to the wander offset. The counter is cleared so that the next overtake gets its
// full time; avoidOffset keeps its old value, which is not read while following the path.
void OpponentControl::EndOvertake() {
    overtakeNow = false;
    aiState = AiState::FollowingPath;
    overtakeCounter = 0;
}

// Makes one pass per frame until EndOvertake clears overtakeNow. It ends on running out of time,
// losing the target, getting clear past it or falling too far from it.
engine::Routine OpponentControl::Overtake() {
    aiState = AiState::Overtaking;
    overtakeNow = true;
    while (overtakeNow) {
        engine::GameObject* other = overtakeTarget.get();
        overtakeCounter += engine::Time::deltaTime();
        if (overtakeCounter <= maxOvertakeTime) {
            if (other) {
                Vector3 local = transform()->InverseTransformPoint(other->transform()->position());
                float bearing = std::atan2(local.x, local.z);
                // Passes on the side away from the target: a racer to the right has a positive
                // bearing, so an overtakeStrength of 3 gives an offset of -3, to the left.
                avoidOffset = -overtakeStrength * engine::Mathf::Sign(bearing);
            } else {
                // The racer we were passing is gone (destroyed): nothing left to pass.
                EndOvertake();
            }
        } else {
            EndOvertake();
        }
        // These tests also run in a frame where time has just run out. EndOvertake may then run
        // more than once, which only writes the same values again.
        if (other) {
            Vector3 toOther = other->transform()->position() - transform()->position();
            float distance = toOther.magnitude();
            bool behind = Vector3::Angle(transform()->forward(), toOther) > kBehindAngle;
            // Both conditions are needed: ending as soon as the other racer is behind would bring
            // this one back to its line while still alongside.
            if (behind && distance > kPassedDistance) EndOvertake();
            if (distance > kOvertakeReach) EndOvertake();
        }
        co_await engine::NextFrame{};
    }
}

void OpponentControl::StartReverse() {
    StartCoroutine(Reverse(), "Reverse");
}

// Holds the reverse flag for kReverseFor seconds; FeedInput does the actual backing out while it
// is set. The timer is zeroed at the end so that the next reverse lasts as long.
engine::Routine OpponentControl::Reverse() {
    reverse = true;
    while (reverse) {
        if (reverseTimer < kReverseFor) {
            reverseTimer += engine::Time::deltaTime();
        } else {
            reverse = false;
            reverseTimer = 0;
        }
        co_await engine::NextFrame{};
    }
}

void OpponentControl::StuckCheck(float deltaTime) {
    if (currentSpeed <= kStuckSpeed) {
        stuckTimer += deltaTime;
        // Waiting for something in front keeps a racer that is merely slow on open track from
        // backing up. The reverse test prevents a second routine while one is running.
        if (stuckTimer >= kReverseAfter && !reverse && somethingFront) StartReverse();
    } else {
        stuckTimer = 0;
    }
    // stuckTimer is not cleared by starting to reverse, only by speed above kStuckSpeed or by this
    // branch, so a failed attempt to back out still leads to a respawn.
    if (stuckTimer >= respawnTime) {
        stuckTimer = 0;
        if (RaceManager* race = RaceManager::instance.get())
            race->RespawnRacer(transform(), stats ? stats->lastPassedNode.get() : nullptr,
                               kRespawnIgnoreCollision);
    }
}

void OpponentControl::Update() {
    RaceManager* race = RaceManager::instance.get();
    // Racers standing on the grid before the start must not gather stuck time; the next test
    // spares finished and knocked-out racers in the same way.
    if (!race || !race->raceStarted) return;
    if (!stats || stats->finishedRace || stats->knockedOut) return;
    StuckCheck(engine::Time::deltaTime());
}

void OpponentControl::StartNitro(float seconds) {
    StartCoroutine(Nitro(seconds), "Nitro");
}

engine::Routine OpponentControl::Nitro(float seconds) {
    if (!enabled() || (stats && stats->knockedOut)) co_return;
    // A burst already running is neither extended nor restarted. usingNitro exists only on the
    // motorbike controller, so a racer without one gets no nitro.
    if (!bike_controller || bike_controller->usingNitro) co_return;
    bike_controller->usingNitro = true;
    co_await engine::WaitForSeconds{seconds};
    // The controller is tested again because it may have been destroyed during the wait.
    if (bike_controller) bike_controller->usingNitro = false;
}

void OpponentControl::OnTriggerEnter(engine::Collider& other) {
    // One draw per entry: with a nitroProbability of 0.25, about one entry in four starts nitro.
    // Staying inside does not draw again.
    if (other.CompareTag(kNitroTriggerTag) && engine::Random::value() <= nitroProbability)
        StartNitro(kNitroSeconds);
    // Applies a brake zone in the same step as the entry, without waiting for the first stay
    // event.
    OnTriggerStay(other);
}

void OpponentControl::OnTriggerStay(engine::Collider& other) {
    if (auto* zone = other.GetComponent<Brakezone>()) {
        // Set again on each stay event, so leaving one of two overlapping zones clears the flag
        // only until the other zone reports.
        brakezone = true;
        brakeSpeed = zone->targetSpeed;
    }
}

void OpponentControl::OnTriggerExit(engine::Collider& other) {
    if (other.GetComponent<Brakezone>()) brakezone = false;
}

void OpponentControl::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.collider ? collision.collider->gameObject() : nullptr;
    if (!other || !IsRacer(*other)) return;
    Vector3 toOther = other->transform()->position() - transform()->position();
    // A racer that runs into this one from behind is no reason to overtake. Contacts ahead start
    // an overtake even when the front ray missed the other racer.
    if (Vector3::Angle(transform()->forward(), toOther) >= kBehindAngle) return;
    overtakeTarget = other;
    if (aiState != AiState::Overtaking) StartOvertake();
}

// closeAhead and the cached proximity lookup are left out: the next sweep rebuilds them.
void OpponentControl::Reflect(engine::Reflector& r) {
    engine::Field(r, "difficulty", difficulty);
    engine::Field(r, "aiState", aiState);
    engine::Field(r, "stats", stats);
    engine::Field(r, "bike_controller", bike_controller);
    engine::Field(r, "accelerationSensitivity", accelerationSensitivity);
    engine::Field(r, "accelerationWander", accelerationWander);
    engine::Field(r, "accelerationFluctationRate", accelerationFluctationRate);
    engine::Field(r, "brakeSensitivity", brakeSensitivity);
    engine::Field(r, "steerSensitivity", steerSensitivity);
    engine::Field(r, "handbrake", handbrake);
    engine::Field(r, "driftEntryAngle", driftEntryAngle);
    engine::Field(r, "driftEntrySpeed", driftEntrySpeed);
    engine::Field(r, "avoidanceSensitivity", avoidanceSensitivity);
    engine::Field(r, "maxWanderDistance", maxWanderDistance);
    engine::Field(r, "wanderRate", wanderRate);
    engine::Field(r, "cautionSpeed", cautionSpeed);
    engine::Field(r, "overtakeStrength", overtakeStrength);
    engine::Field(r, "nitroProbability", nitroProbability);
    engine::Field(r, "cautionAngle", cautionAngle);
    engine::Field(r, "cautionAmount", cautionAmount);
    engine::Field(r, "maxOvertakeTime", maxOvertakeTime);
    engine::Field(r, "randomBehaviour", randomBehaviour);
    engine::Field(r, "forwardDistance", forwardDistance);
    engine::Field(r, "forwardLateralDistance", forwardLateralDistance);
    engine::Field(r, "sidewayDistance", sidewayDistance);
    engine::Field(r, "angleDistance", angleDistance);
    engine::Field(r, "sensorHeight", sensorHeight);
    engine::Field(r, "respawnTime", respawnTime);
    engine::Field(r, "target", target);
    engine::Field(r, "overtakeTarget", overtakeTarget);
    engine::Field(r, "offsetTargetPos", offsetTargetPos);
    engine::Field(r, "steerVector", steerVector);
    engine::Field(r, "newSteer", newSteer);
    engine::Field(r, "avoidanceSteer", avoidanceSteer);
    engine::Field(r, "avoidOffset", avoidOffset);
    engine::Field(r, "randomValue", randomValue);
    engine::Field(r, "requiredSpeed", requiredSpeed);
    engine::Field(r, "aproachingAngle", aproachingAngle);
    engine::Field(r, "spinningAngle", spinningAngle);
    engine::Field(r, "cautionRequired", cautionRequired);
    engine::Field(r, "throttleSensitvity", throttleSensitvity);
    engine::Field(r, "throttle", throttle);
    engine::Field(r, "targetAngle", targetAngle);
    engine::Field(r, "stuckTimer", stuckTimer);
    engine::Field(r, "reverseTimer", reverseTimer);
    engine::Field(r, "topSpeed", topSpeed);
    engine::Field(r, "currentSpeed", currentSpeed);
    engine::Field(r, "brakeSpeed", brakeSpeed);
    engine::Field(r, "overtakeCounter", overtakeCounter);
    engine::Field(r, "overtakeNow", overtakeNow);
    engine::Field(r, "reverse", reverse);
    engine::Field(r, "somethingFront", somethingFront);
    engine::Field(r, "somethingLeft", somethingLeft);
    engine::Field(r, "somethingRight", somethingRight);
    engine::Field(r, "brakezone", brakezone);
}
