// Records every racer's motion and inputs once per physics step from the start of the race until the
// player finishes or is knocked out, and plays the recording back on the same vehicles: at normal
// speed, faster, backwards or paused, looping at the end. Optional in a race scene, reached through
// `instance`; the race manager starts and stops the recording, the replay panels' controls drive
// the playback.
#pragma once

#include <cstdint>
#include <vector>

#include "car/Car_Controller.h"
#include "platform/core/Core.h"
#include "race/RaceHooks.h"
#include "replay/ChassisStateList.h"
#include "replay/ReplayRecords.h"
#include "replay/VehicleStateList.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/VehicleHooks.h"

namespace Vorn {
class Statistics;
}
namespace engine {
class Rigidbody;
}

class ReplayManager : public engine::Component, public ChassisPlaybackSource, public RaceRecorder {
    ENGINE_COMPONENT(ReplayManager)
  public:
    enum class ReplayState : int32_t { Recording = 0, Playing = 1, NONE = 2 };

    struct Racer {
        engine::Ref<engine::Transform> racer;       // the racer's vehicle
        VehicleStateList vehicleState;              // one frame per physics step
        engine::Ref<Car_Controller> carController;  // stays empty for motorbike racers
        engine::Ref<Motorbike_Controller> motorbikeController;
        engine::Ref<engine::Transform> motorbikeChassis;  // the controller's `chassis`, if any
        ChassisStateList motorbikeChassisState;           // one relative rotation per physics step
        void Reflect(engine::Reflector& r);
    };

    // The stored list has one slot per possible racer; recording trims it to the racers present.
    static constexpr int kSlots = 100;
    static inline engine::Ref<ReplayManager> instance;

    ReplayState replayState = ReplayState::NONE;
    std::vector<Racer> racers = std::vector<Racer>(kSlots);
    int CurrentFrame = 0;
    int TotalFrames = 0;      // frames recorded; set when recording stops
    float ReplayPercent = 0;  // CurrentFrame / TotalFrames, 0..1, for the progress bar
    int PlaybackSpeed = 1;    // frames per physics step; 1 normal, 0 paused, negative backwards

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

    // The replay controls.
    void ViewReplay();
    void PauseReplay();
    void AdjustPlaybackSpeed(int s);
    void ExitReplay();
    void RestartReplay();

    void DisableInputs();
    void ResetRaceValues();
    // Puts one recorded frame on a vehicle: its pose (through the physics engine's interpolated
    // moves at normal speed, directly otherwise), its velocities, the kinematic flag (set exactly
    // when the speed is not normal) and its controller's inputs.
    void SetVehicleStateFromReplayFrame(engine::Rigidbody* rigid, engine::Vector3 Pos, engine::Quaternion Rot,
                                        engine::Vector3 Vel, engine::Vector3 aVel, float Throttle,
                                        float Brake, float Handbrake, float Steer, bool normalSpeed);

    // While a replay plays, the recorded racers' chassis poses come from the recording.
    bool PlaysBackChassis(const engine::GameObject& racer) const override;
    // Heap bytes the recording holds, for the memory figures.
    size_t RecordingBytes() const;

  private:
    void RecordStep();
    void PlaybackStep();
    void ApplyFrame(Racer& r, int frame, bool normalSpeed);
};

ENGINE_ENUM_NAMES(ReplayManager::ReplayState, "Recording", "Playing", "NONE")
