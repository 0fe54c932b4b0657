// The race's recorder: from the start it samples every racer ten times a second (position, speed,
// gear, driven-wheel rpm, inputs, lean, nitro, the surface under a front and a rear wheel, distance, lap,
// rank, respawns) and hears the race's events (start, lap, checkpoint, knockout, finish, respawn, collision).
// It keeps a compact log for the results screen's analysis and, when the command line gave a file, writes
// every row to it as it goes. One per race scene, through `instance`.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "race/RaceEvents.h"
#include "telemetry/RaceLog.h"
#include "telemetry/TelemetryCsv.h"
#include "telemetry/TelemetryFile.h"

class RaceManager;
class Motorbike_Controller;
class VehicleController;
class ProgressTracker;
class Wheels;
namespace Vorn {
class Statistics;
}

class RaceTelemetry : public engine::Component, public RaceEventListener {
    ENGINE_COMPONENT(RaceTelemetry)
  public:
    RaceTelemetry() = default;
    // A copy takes the settings; it records a race of its own.
    RaceTelemetry(const RaceTelemetry& other);

    static inline engine::Ref<RaceTelemetry> instance;

    // The file the run's races are written to (set from the command line; empty: none). The first
    // race of a run writes `path` itself, later ones "name-2.csv", "name-3.csv" and so on.
    static void SetOutputPath(std::string path);
    static const std::string& OutputPath();
    static std::string PathForRace(const std::string& path, int raceNumber);

    float sampleInterval = 0.1f;     // s of race time between samples
    float minCollisionSpeed = 1.0f;  // m/s; slower touches (a body resting on the road) are not events

    const telemetry::RaceLog& log() const { return log_; }
    // Grows with every row recorded, so readers can tell when the log changed.
    int revision() const { return revision_; }
    bool recording() const { return recording_; }
    // Where this race's rows go; empty when it is kept in memory only.
    const std::string& filePath() const { return file_.path(); }

    // Ends the recording: each racer's final position from the standings, then the file is
    // flushed and closed. Runs by itself once every racer has finished or is out; a second call
    // does nothing.
    void EndRecording();

    // Holds a race recorded earlier (a file read back) in place of recording this scene's race.
    void ShowLog(telemetry::RaceLog log);

    // A collision of a racer, told by the probe on that racer.
    void RecordCollision(engine::GameObject& racer, const engine::Collision& collision);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnRaceEvent(const RaceEvent& event) override;
    void Reflect(engine::Reflector& r) override;

  private:
    struct Racer {
        engine::Ref<engine::GameObject> object;
        engine::Ref<Vorn::Statistics> stats;
        engine::Ref<engine::Component> vehicle;  // the racer's VehicleController, a bike or a car
        engine::Ref<Motorbike_Controller> bike;  // a bike's lean
        engine::Ref<ProgressTracker> tracker;
        engine::Ref<Wheels> front, rear;
        std::string name;
        int id = 0;
        bool done = false;  // finished or out: no more samples
    };

    void BeginRecording();
    void SampleAll();
    // Fills the state columns of a row from the racer as it is now.
    void ReserveLog();
    telemetry::TelemetryRow RowFor(const Racer& racer, telemetry::RowKind kind) const;
    void Record(const telemetry::TelemetryRow& row);
    Racer* Find(const engine::GameObject* object);
    float RaceTime() const;
    float SampleInterval() const;

    engine::Ref<RaceManager> race_;
    std::vector<Racer> racers_;
    telemetry::RaceLog log_;
    telemetry::TelemetryFile file_;
    float startTime_ = 0;    // game time of the start
    float nextSample_ = 0;   // race time of the next sample
    float nextFlush_ = 0;    // race time at which the file is next handed what was recorded
    int finishedCount_ = 0;  // racers over the line so far
    int samplesTaken_ = 0;   // sample times passed since the start
    int revision_ = 0;
    bool subscribed_ = false;
    bool recording_ = false;
    bool ended_ = false;
};
