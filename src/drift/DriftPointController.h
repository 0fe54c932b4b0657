// Drift scoring of one racer during a race: the running drift, its multiplier and the banked totals
// that the HUD and the drift-race ranking read. The vehicle's controller writes `drifting`. A drift
// is banked once the slide has been over for `driftSuccessTime` without a hard knock, and lost to a
// hard collision while it runs. Only four-wheeled racers score: on a motorbike it switches itself
// off.
#pragma once

#include <string>

#include "platform/core/Core.h"
#include "race/RaceHooks.h"
#include "vehicle/VehicleHooks.h"

namespace Vorn {
class Statistics;
}
namespace engine {
class Rigidbody;
}

// Where drift results are announced (the race HUD), found in the scene; the HUD lives above this
// folder.
class DriftInfoBoard {
  public:
    virtual ~DriftInfoBoard() = default;
    virtual void ShowDriftRaceInfo(const std::string& info, engine::Color c) = 0;
};

class DriftPointController : public engine::Component, public DriftFlagReceiver, public DriftScore {
    ENGINE_COMPONENT(DriftPointController)
  public:
    engine::Ref<Vorn::Statistics> stats;   // the racer's own, found before the first frame
    engine::Ref<engine::Rigidbody> rigid;  // speed source, found before the first frame
    bool drifting = false;                 // written every frame by the vehicle's controller
    float minDriftSpeed = 10;              // mph, slowest speed that scores
    float driftSuccessTime = 3;            // s of calm after which a drift is banked
    float multiplyRate = 5;                // s of drift per multiplier step
    int maxMultiply = 10;
    int driftMultiplier = 1;
    float lastMultiply = 5;         // s of drift at which the next step comes
    float totalDriftPoints = 0;     // banked points
    float currentDriftPoints = 0;   // points of the running drift, before the multiplier
    float currentDriftTime = 0;     // s
    float bestDrift = 0;            // highest banked drift score
    float longestDrift = 0;         // s
    float driftSuccessCounter = 0;  // s since the slide stopped
    float lastcrash = 0;            // game time before which collisions are ignored
    bool countedLastDrift = true;
    bool countedFinalDrift = false;

    // Relative speed of a collision that fails a running drift (m/s).
    static constexpr float kCrashSpeed = 5;

    // Banks the running drift: its points times the multiplier go into the total and the HUD
    // announces them. Nothing happens without points.
    void SuccessfulDrift();
    // Drops the running drift; nothing is added.
    void FailedDrift();

    void SetDrifting(bool on) override { drifting = on; }
    float BankedDriftPoints() const override { return totalDriftPoints; }
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void Reflect(engine::Reflector& r) override;

  private:
    void ResetDrift();
};
