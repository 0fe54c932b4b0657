/*
 * Gathers points and time while the racer slides, then banks or drops them as one drift. Update
 * runs only while the race is in its Racing state: a scoring frame adds to the running drift, any
 * other frame counts towards calm, and enough calm or the finish leads to SuccessfulDrift. A hard
 * collision leads to FailedDrift instead. Both end in ResetDrift, so each drift starts from zero
 * points and multiplier 1.
 */
#include "drift/DriftPointController.h"

#include <cmath>

#include "platform/core/TextFormat.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "progress/Statistics.h"
#include "race/RaceManager.h"
#include "vehicle/Motorbike_Controller.h"

ENGINE_REGISTER_COMPONENT(DriftPointController)

namespace {

constexpr float kPointsPerSecond = 500;
// Converts metres per second: the default minimum of 10 mph is about 4.47 m/s.
constexpr float kMph = 2.237f;  // the minimum drift speed is in miles per hour whatever the display unit

void ShowDriftInfo(const engine::Scene* scene, const std::string& text, engine::Color c) {
    if (!scene) return;
    if (auto* board = scene->FindObjectOfType<DriftInfoBoard>(true)) board->ShowDriftRaceInfo(text, c);
}

}  // namespace

void DriftPointController::OnEnable() {
    if (GetComponent<Motorbike_Controller>()) SetEnabled(false);
}

void DriftPointController::Start() {
    stats = GetComponent<Vorn::Statistics>();
    rigid = GetComponent<engine::Rigidbody>();
    countedLastDrift = true;
    driftMultiplier = 1;
    // Taken from multiplyRate so that a rate set in the scene also governs the first step.
    lastMultiply = multiplyRate;
}

void DriftPointController::Update() {
    RaceManager* race = RaceManager::instance.get();
    if (!race || race->_raceState != RaceManager::RaceState::Racing) return;
    const float dt = engine::Time::deltaTime();
    const Vorn::Statistics* racer = stats.get();
    const float mph = rigid ? rigid->velocity().magnitude() * kMph : 0.0f;
    const bool wrongWay = racer && racer->goingWrongway;

    if (drifting && minDriftSpeed < mph && !wrongWay) {
        countedLastDrift = false;
        currentDriftPoints += dt * kPointsPerSecond;
        currentDriftTime += dt;
        // Calm must be unbroken: a slide resumed before driftSuccessTime continues the same drift
        // with its points and multiplier.
        driftSuccessCounter = 0;
        // With the defaults the multiplier becomes 2 past 5 s, 3 past 10 s and reaches its limit
        // of 10 past 45 s.
        if (driftMultiplier < maxMultiply && currentDriftTime > lastMultiply) {
            driftMultiplier += 1;
            lastMultiply += multiplyRate;
        }
    } else if (driftSuccessCounter >= driftSuccessTime) {
        // After a failed drift the flag is still false, so SuccessfulDrift is called once more and
        // returns for lack of points.
        if (countedLastDrift) return;
        countedLastDrift = true;
        SuccessfulDrift();
    } else {
        driftSuccessCounter += dt;
    }

    // The finish banks at once, without waiting for calm. The flag stops a slide that goes on past
    // the line from being banked again every frame.
    if (racer && racer->finishedRace && currentDriftPoints > 0 && !countedFinalDrift) {
        countedFinalDrift = true;
        SuccessfulDrift();
    }
}

void DriftPointController::SuccessfulDrift() {
    if (currentDriftPoints <= 0) return;
    const float score = currentDriftPoints * static_cast<float>(driftMultiplier);
    if (currentDriftTime > longestDrift) longestDrift = currentDriftTime;
    if (score > bestDrift) bestDrift = score;
    ShowDriftInfo(scene(), "+ " + engine::TextFormat::N0(score), engine::Color(0, 1, 0, 1));
    // The fraction is cut before multiplying: 1250.8 points at multiplier 2 add 2500.
    totalDriftPoints += static_cast<float>(driftMultiplier) * std::trunc(currentDriftPoints);
    ResetDrift();
}

void DriftPointController::FailedDrift() {
    ShowDriftInfo(scene(), "Drift Failed!", engine::Color(1, 0, 0, 1));
    ResetDrift();
}

void DriftPointController::ResetDrift() {
    currentDriftPoints = 0;
    currentDriftTime = 0;
    driftMultiplier = 1;
    // Must go back together with currentDriftTime, or the next drift would have to reach the old
    // threshold for its first step.
    lastMultiply = multiplyRate;
}

void DriftPointController::OnCollisionEnter(const engine::Collision& collision) {
    const float now = engine::Time::time();
    if (now <= lastcrash) return;  // one knock a second counts
    lastcrash = now + 1;
    // The time stays above 0 until banking, so a hard knock during the calm wait loses the drift
    // too.
    if (currentDriftTime > 0 && collision.relativeVelocity.magnitude() >= kCrashSpeed) FailedDrift();
}

void DriftPointController::Reflect(engine::Reflector& r) {
    engine::Field(r, "stats", stats);
    engine::Field(r, "rigid", rigid);
    engine::Field(r, "drifting", drifting);
    engine::Field(r, "minDriftSpeed", minDriftSpeed);
    engine::Field(r, "driftSuccessTime", driftSuccessTime);
    engine::Field(r, "multiplyRate", multiplyRate);
    engine::Field(r, "maxMultiply", maxMultiply);
    engine::Field(r, "driftMultiplier", driftMultiplier);
    engine::Field(r, "lastMultiply", lastMultiply);
    engine::Field(r, "totalDriftPoints", totalDriftPoints);
    engine::Field(r, "currentDriftPoints", currentDriftPoints);
    engine::Field(r, "currentDriftTime", currentDriftTime);
    engine::Field(r, "bestDrift", bestDrift);
    engine::Field(r, "longestDrift", longestDrift);
    engine::Field(r, "driftSuccessCounter", driftSuccessCounter);
    engine::Field(r, "lastcrash", lastcrash);
    engine::Field(r, "countedLastDrift", countedLastDrift);
    engine::Field(r, "countedFinalDrift", countedFinalDrift);
}
