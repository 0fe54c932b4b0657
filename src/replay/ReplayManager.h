// Records every racer's motion once per physics step from the start of the race until the player
// finishes or is knocked out, and plays it back on the same vehicles. Optional in a race scene,
// reached through `instance` (or the component on the race manager's object when recording starts).
#pragma once

#include <vector>

#include "platform/core/Core.h"
#include "race/RaceHooks.h"
#include "replay/ReplayRecords.h"
#include "vehicle/VehicleHooks.h"

namespace Vorn {
class Statistics;
}

class ReplayManager : public engine::Component, public ChassisPlaybackSource, public RaceRecorder {
    ENGINE_COMPONENT(ReplayManager)
  public:
    enum class ReplayState { Recording = 0, Playing = 1, NONE = 2 };

    struct Racer {
        engine::Ref<engine::Transform> racer;
        std::vector<VehicleState> vehicleState;  // one frame per physics step
        engine::Ref<engine::Transform> motorbikeChassis;
        std::vector<MotorbikeChassisState> motorbikeChassisState;
        void Reflect(engine::Reflector& r);
    };

    // The stored list has one slot per possible racer; recording trims it to the racers present.
    static constexpr int kSlots = 100;
    static inline engine::Ref<ReplayManager> instance;

    ReplayState replayState = ReplayState::NONE;
    std::vector<Racer> racers = std::vector<Racer>(kSlots);
    int CurrentFrame = 0;
    int TotalFrames = 0;      // frames recorded; set when recording stops
    float ReplayPercent = 0;  // CurrentFrame / TotalFrames, for the progress bar
    int PlaybackSpeed = 1;    // frames per physics step; 0 paused, negative backwards

    void Awake() override;
    void FixedUpdate() override;
    void Reflect(engine::Reflector& r) override;

    void GetRacersAndStartRecording(const std::vector<Vorn::Statistics*>& allRacers);
    void StopRecording() override;
    int GetTotalFrames() const;
    // What the race manager asks of the replay: start with the race's racers, and after the race
    // report the frames recorded (TotalFrames) and play them.
    void StartRecording(const std::vector<RaceEntrant*>& allRacers) override;
    int RecordedFrames() const override { return TotalFrames; }
    std::vector<engine::GameObject*> StartPlayback() override;
    // While a replay plays, the recorded racers' chassis poses come from the recording.
    bool PlaysBackChassis(const engine::GameObject& racer) const override;

  private:
    void RecordStep();
    void PlaybackStep();
};

ENGINE_ENUM_NAMES(ReplayManager::ReplayState, "Recording", "Playing", "NONE")
