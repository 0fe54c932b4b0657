// The per-racer record of the race: route nodes reached, laps, checkpoints, clocks, best lap,
// wrong-way and stuck checks, finishing, and who drives the racer (player or AI).
// A racer is exactly a scene object that carries this component; the rank manager writes `rank`.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "progress/Checkpoint.h"
#include "race/RaceEntrant.h"

namespace Vorn {

// The racer's name and details, `finishedRace`, `knockedOut` and `respawnCount` are declared in
// RaceEntrant, the part of the record the race manager works with.
class Statistics : public RaceEntrant {
    ENGINE_COMPONENT(Statistics)
  public:
    int rank = 0;                 // position, 1-based (a medal rank 1..4 in drift races)
    int lap = 0;                  // current lap; 1 from the start of the scene
    int checkpoint = 0;           // time checkpoints passed
    std::string currentLapTime;   // race time text of lapTimeCounter, every frame
    std::string prevLapTime;      // currentLapTime when the last lap completed
    std::string totalRaceTime;    // race time text of totalTimeCounter, every frame
    std::string bestLapTime;      // race time text of bestLapCounter
    float lapTimeCounter = 0;     // seconds; counts up from 0 or down from the race kind's clock
    float totalTimeCounter = 0;   // seconds since the race started for this racer
    float prevLapCounter = 0;     // lapTimeCounter when the last lap completed
    float bestLapCounter = 0;     // best lap, seconds; 0 = none yet
    float registerDistance = 10;  // metres between `target` and the next node at which it counts as reached
    float reviveTimer = 0;        // seconds stuck
    float wrongwayTimer = 0;      // seconds driving the wrong way
    engine::Ref<engine::Transform> lastPassedNode;            // respawn place
    engine::Ref<engine::Transform> target;                    // the progress tracker's look-ahead point
    int currentNodeNumber = 0;                                // index in `path` of the next node to reach
    std::vector<engine::Ref<engine::Transform>> path;         // route nodes in order
    std::vector<bool> passednodes;                            // per node: reached this lap
    std::vector<engine::Ref<engine::Transform>> checkpoints;  // checkpoints that count in this race kind
    std::vector<bool> passedcheckpoints;                      // per checkpoint: passed this lap
    bool goingWrongway = false;                               // wrong way for at least 1 second
    bool passedAllNodes = false;                              // the last node was reached since the lap began
    bool infiniteLaps = false;                                // laps never finish the race (time trials)
    float speedRecord = 0;  // sum of speeds at the speed traps, in the bike's display unit

    // Stored track records: key stem + scene name.
    static constexpr const char* kBestTimeKey = "BestTime";
    static constexpr const char* kBestTimeFloatKey = "BestTimeFloat";
    // Seconds a racer must be stuck before it is put back on the route, and how long it then
    // passes through the others.
    static constexpr float kReviveSeconds = 5;
    static constexpr float kRespawnIgnoreCollision = 3;

    void NewLap();
    void FinishRace() override;
    void AIMode() override;
    void PlayerMode();
    void RegisterCheckpoint(Checkpoint::CheckpointType type, float timeAdd);
    void GhostVehicleLogic(bool firstLap, bool beatLastLap);

    // Per-frame steps, in the order Update runs them.
    void GetPath();
    void CalculateRaceTimes();
    void CheckForWrongway();
    void CheckForRespawn();
    // Lap-end and start-up steps.
    void CheckForBestTime();
    void FindPath();
    void FindCheckpoints();
    void Initialize();

    // What happens when `other` (the object of a collider) enters the racer's trigger volume:
    // finish line or checkpoint. OnTriggerEnter hands the collider's object here.
    void HandleTriggerEnter(engine::GameObject& other);

    bool IsPlayer() const;
    // Speed of the racer's body in m/s (its rigid body, else its measured movement).
    float BodySpeed() const;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void Reflect(engine::Reflector& r) override;

  private:
    // Movement-based speed for racers without a rigid body.
    engine::Vector3 lastMeasuredPosition_;
    // The preference keys of this track's lap record, made once at start: a lap's end allocates
    // nothing.
    std::string bestTimeTextKey_, bestTimeFloatKey_;
    void MakeRecordKeys();
    float measuredSpeed_ = 0;
    bool measured_ = false;
};

}  // namespace Vorn
