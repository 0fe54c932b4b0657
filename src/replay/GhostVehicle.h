// The time-trial ghost. On the player's vehicle it records the lap being driven, one frame per
// physics step, once `record` is set at the start line; at each lap end the best lap's frames are
// cached and the race manager makes a see-through copy of the vehicle that plays them back once.
#pragma once

#include <vector>

#include "platform/core/Core.h"
#include "race/RaceHooks.h"
#include "replay/ReplayRecords.h"
#include "vehicle/VehicleHooks.h"

// A part of a racer that acts on the scene for that racer (the player's waypoint arrow): a ghost
// copy switches it off, so the copy never steers what belongs to the live racer.
class LiveRacerPart {
  public:
    virtual ~LiveRacerPart() = default;
};

class GhostVehicle : public engine::Component, public ChassisPlaybackSource, public RaceGhost {
    ENGINE_COMPONENT(GhostVehicle)
  public:
    std::vector<VehicleState>
        vehicleState;  // frames of the lap being recorded; on a ghost, the frames it plays
    std::vector<VehicleState> vehicleStateCache;               // the best lap's frames
    std::vector<MotorbikeChassisState> motorbikeChassisState;  // one per recorded step, never cleared
    // Where in motorbikeChassisState the frames of vehicleState, and of the cache, begin: a ghost
    // made from a later lap leans as that lap did, not as the first one.
    int chassisStateStart = 0;
    int chassisStateCacheStart = 0;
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
    void CacheValues() override {
        vehicleStateCache = vehicleState;
        chassisStateCacheStart = chassisStateStart;
    }
    void UseCachedValues() override {
        if (vehicleStateCache.empty()) return;
        vehicleState = vehicleStateCache;
        chassisStateStart = chassisStateCacheStart;
    }
    void ClearValues() override {
        vehicleState.clear();
        chassisStateStart = static_cast<int>(motorbikeChassisState.size());
    }

    // Turns this vehicle copy into a ghost: stops recording, starts playing, and strips what only a
    // racer needs (statistics, progress, sound, smoke and skid marks, the waypoint arrow, brake
    // lights).
    void StartGhost() override;
    // A playing ghost poses its own chassis from the recording.
    bool PlaysBackChassis(const engine::GameObject& racer) const override {
        return play && &racer == gameObject();
    }

  private:
    void ApplyFrame(const VehicleState& frame);
};
