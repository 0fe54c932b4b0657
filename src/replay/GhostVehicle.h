// The time-trial ghost. On the player's vehicle it records the lap being driven, one frame per
// physics step, once `record` is set at the start line; at each lap end the best lap's frames are
// cached and the race manager makes a see-through copy of the vehicle that plays them back once.
#pragma once

#include <vector>

#include "platform/core/Core.h"
#include "race/RaceHooks.h"
#include "replay/ReplayRecords.h"
#include "vehicle/VehicleHooks.h"

class GhostVehicle : public engine::Component, public ChassisPlaybackSource, public RaceGhost {
    ENGINE_COMPONENT(GhostVehicle)
  public:
    std::vector<VehicleState>
        vehicleState;  // frames of the lap being recorded; on a ghost, the frames it plays
    std::vector<VehicleState> vehicleStateCache;               // the best lap's frames
    std::vector<MotorbikeChassisState> motorbikeChassisState;  // one per recorded step, never cleared
    engine::Ref<engine::Transform> motorbikeChassis;
    bool record = false;  // record a frame every physics step
    bool play = false;    // play the frames back, one per physics step
    int CurrentFrame = 0;

    void Start() override;
    void FixedUpdate() override;
    void Reflect(engine::Reflector& r) override;

    void Record();
    void Playback();
    void StartRecording() override { record = true; }
    void CacheValues() override { vehicleStateCache = vehicleState; }
    void UseCachedValues() override {
        if (!vehicleStateCache.empty()) vehicleState = vehicleStateCache;
    }
    void ClearValues() override { vehicleState.clear(); }

    // Turns this vehicle copy into a ghost: stops recording, starts playing, and strips what only a
    // racer needs (statistics, progress, sound).
    void StartGhost() override;
    // A playing ghost poses its own chassis from the recording.
    bool PlaysBackChassis(const engine::GameObject& racer) const override {
        return play && &racer == gameObject();
    }

  private:
    void ApplyFrame(const VehicleState& frame);
};
