#include "drift/DriftPointController.h"

ENGINE_REGISTER_COMPONENT(DriftPointController)

void DriftPointController::Reflect(engine::Reflector& r) {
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
