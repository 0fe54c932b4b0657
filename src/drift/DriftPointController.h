// Drift scoring of one racer during a race: the running drift, its multiplier and the banked totals
// that the HUD and the drift-race ranking read. The vehicle's controller writes `drifting`.
#pragma once

#include "platform/core/Core.h"
#include "race/RaceHooks.h"
#include "vehicle/VehicleHooks.h"

class DriftPointController : public engine::Component, public DriftFlagReceiver, public DriftScore {
    ENGINE_COMPONENT(DriftPointController)
  public:
    bool drifting = false;       // written every frame by the vehicle's controller
    float minDriftSpeed = 10;    // mph, slowest speed that scores
    float driftSuccessTime = 3;  // s of calm after which a drift is banked
    float multiplyRate = 5;      // s of drift per multiplier step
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

    void SetDrifting(bool on) override { drifting = on; }
    float BankedDriftPoints() const override { return totalDriftPoints; }
    void Reflect(engine::Reflector& r) override;
};
