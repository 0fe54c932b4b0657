// The time-trial ghost's recorder on the player's vehicle: once `record` is set (at the start line)
// it keeps the frames of the lap being driven, which become the ghost of the best lap.
#pragma once

#include <vector>

#include "platform/core/Core.h"
#include "replay/ReplayRecords.h"
#include "vehicle/VehicleHooks.h"

class GhostVehicle : public engine::Component, public ChassisPlaybackSource {
    ENGINE_COMPONENT(GhostVehicle)
public:
    std::vector<VehicleState> vehicleState;  // frames of the lap being recorded; on a ghost, the frames it plays
    std::vector<MotorbikeChassisState> motorbikeChassisState;
    bool record = false;  // record a frame every physics step
    bool play = false;    // play the frames back, one per physics step
    int CurrentFrame = 0;

    // Turns this vehicle copy into a ghost: stops recording, starts playing, and strips what only a
    // racer needs (statistics, progress, sound).
    void StartGhost();
    // A playing ghost poses its own chassis from the recording.
    bool PlaysBackChassis(const engine::GameObject& racer) const override { return play && &racer == gameObject(); }

    void Reflect(engine::Reflector& r) override;
};
