// Race management: the race manager holds every setting of one race (kind, laps, racers, grid,
// countdown, clocks, ghost and replay switches, names, rewards), runs the race from scene load to
// the results, and takes racers out of the race (knockouts, elimination), puts stuck ones back on
// the route and pays the player's reward. One per race scene, reached through `instance`.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/TextAsset.h"
#include "platform/core/Core.h"
#include "race/AiDifficulty.h"
#include "race/RaceEntrant.h"
#include "race/RaceEvents.h"
#include "race/RaceRewards.h"
#include "vehicle/VehicleHooks.h"

namespace engine {
class Shader;
class Material;
}  // namespace engine
// The components above the race folder that the race manager works with (HUD, sound, cameras,
// standings, replay, racers) are reached through the interfaces of race/RaceHooks.h.
class RaceManager : public engine::Component, public RaceStartGate {
    ENGINE_COMPONENT(RaceManager)
  public:
    enum class RaceType {
        Circuit = 0,
        LapKnockout = 1,
        TimeTrial = 2,
        SpeedTrap = 3,
        Checkpoints = 4,
        Elimination = 5,
        Drift = 6
    };
    // Racing also covers the countdown; code that must wait for the real start tests raceStarted.
    enum class RaceState {
        StartingGrid = 0,
        Racing = 1,
        Paused = 2,
        Complete = 3,
        KnockedOut = 4,
        Replay = 5
    };
    enum class PlayerSpawnPosition { Randomized = 0, Selected = 1 };
    enum class TimerType { CountUp = 0, CountDown = 1 };
    enum class AISpawnType { Randomized = 0, Order = 1 };

    // The most racers a race can hold: the rank manager's and the replay's stored lists have 100 slots.
    static constexpr int kMaxRacers = 100;
    static constexpr int kMaxLaps = 1000;

    static inline engine::Ref<RaceManager> instance;

    // ---- settings, in the order the scene set-up lists them ----
    AiDifficulty aiDifficulty = AiDifficulty::Custom;  // handed to every opponent
    RaceType _raceType = RaceType::Circuit;
    RaceState _raceState = RaceState::StartingGrid;
    PlayerSpawnPosition _playerSpawnPosition = PlayerSpawnPosition::Randomized;
    AISpawnType _aiSpawnType = AISpawnType::Randomized;
    TimerType timerType = TimerType::CountUp;  // set per race kind when the scene starts
    int totalLaps = 3;                         // 1..1000 once the racers are spawned
    int totalRacers = 4;                       // the player included; at most the spawn points and 100
    int playerStartRank = 4;                   // 1-based grid position kept free for the player
    int countdownFrom = 3;                     // first number the start countdown shows
    int currentCountdownTime = 0;              // number the countdown shows now (run time)
    float raceDistance = 0;                    // m, the route's full length (run time)
    float countdownDelay = 3.0f;               // s before the countdown starts counting
    float countdownTimer = 1.0f;               // s left in the current countdown step (run time)
    float initialCheckpointTime = 10.0f;       // s, each racer's first clock in a checkpoint race
    float driftTimeLimit = 60.0f;              // s, the clock of a drift race with timeLimit
    float eliminationTime = 30.0f;             // s between eliminations
    float eliminationCounter = 0;              // s until the next elimination (run time)
    float ghostAlpha = 0.3f;                   // 0..1, opacity of the ghost's materials
    float goldDriftPoints = 10000;
    float silverDriftPoints = 5000;
    float bronzeDriftPoints = 1000;
    engine::Ref<engine::Transform> pathContainer;        // parent of the route's waypoint nodes
    engine::Ref<engine::Transform> spawnpointContainer;  // parent of the grid's spawn points, in grid order
    engine::Ref<engine::Transform> checkpointContainer;  // parent of the checkpoints
    engine::Ref<engine::GameObject> playerCar;           // the player's vehicle; a race needs one to start
    engine::Ref<engine::GameObject> playerPointer;       // marker template for the player
    engine::Ref<engine::GameObject> opponentPointer;     // marker template for each opponent
    engine::Ref<engine::GameObject> racerName;           // name label template for each opponent
    engine::Ref<engine::GameObject> activeGhostCar;      // the ghost in the scene, if any
    std::vector<engine::Ref<engine::GameObject>> opponentCars;  // opponent templates to spawn
    std::vector<engine::Ref<engine::Transform>> spawnpoints;    // collected when spawning (run time)
    std::vector<RaceRewards> raceRewards;                       // element 0 is first place
    std::vector<std::string> opponentNamesList;                 // names still free for opponents
    std::vector<engine::Ref<RaceEntrant>> eliminationList;      // racers still in an elimination race
    std::shared_ptr<engine::TextAsset> opponentNames;           // the loaded name list
    std::optional<engine::LineReader> nameReader;               // reader over opponentNames while loading
    std::string playerName = "You";
    std::shared_ptr<engine::Shader> ghostShader;
    std::shared_ptr<engine::Material> ghostMaterial;
    bool startCountdown = false;  // run time: the countdown is counting
    bool continueAfterFinish = true;
    bool showRacerNames = true;
    bool showRacerPointers = true;
    bool showRaceInfoMessages = true;
    bool forceWrongwayRespawn = false;
    bool raceStarted = false;    // run time: set at "GO!" and never reset
    bool raceCompleted = false;  // run time: the player has finished
    bool loadRacePreferences = false;
    bool allowDuplicateRacers = false;
    bool assignAiRacerNames = true;
    bool assignPlayerName = true;
    bool enableGhostVehicle = true;
    bool useGhostMaterial = false;
    bool enableReplay = true;
    bool autoStartReplay = false;
    bool showStartingGrid = false;
    bool timeTrialAutoDrive = true;
    bool timeLimit = false;
    RaceEvents events;  // starts, laps, knockouts and the rest, for whoever listens (run time)
    // The world's edges, from the track's set-up: a racer below the lowest ground or past the outer
    // boundary (outside this box) is lost and is put back on the route. Unset: no edges.
    bool limitPlayableArea = false;
    engine::Vector3 playableAreaMin, playableAreaMax;

    // ---- engine hooks ----
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Reflect(engine::Reflector& r) override;

    // ---- lifecycle ----
    // The per-kind changes to the settings, made when the scene starts, before spawning.
    void ApplyRaceTypeSettings();
    void ConfigureNodes();
    void SpawnRacers();
    void SetRacerPreferences();
    void LoadRacerNames();
    engine::Routine Countdown(float delay);
    void StartRace();
    void EndRace(int rank);
    engine::Routine EndRaceRoutine();
    void AutoStartReplay();
    void PauseRace();
    void SwitchRaceState(RaceState state);

    static std::string FormatTime(float time);
    static std::string ReplaceString(const std::string& stringValue, const std::string& toRemove);
    // otherVal when it is smaller than val, else val raised to at least 1.
    static int SetValue(int val, int otherVal);

    // ---- knockouts, elimination, respawn, rewards ----
    void KnockoutRacer(RaceEntrant* racer);
    RaceEntrant* GetLastPlace() const;
    void CalculateEliminationTime();
    void AllOpponentsEliminated();
    static void ChangeLayer(engine::Transform* racer, const std::string& LayerName);
    void RespawnRacer(engine::Transform* racer, engine::Transform* node, float ignoreCollisionTime);
    // Whether a point lies outside the world's edges (never when none are set).
    bool OutsidePlayableArea(engine::Vector3 position) const;
    engine::Routine Respawn(engine::Ref<engine::Transform> racer, engine::Ref<engine::Transform> node,
                            float ignoreCollisionTime);
    void DisableRacerInput(engine::GameObject* racer);
    void CalculateRaceRewards(int pos);

    // ---- time-trial ghost ----
    // Replaces the ghost in the scene with a see-through, collision-free copy of `racer` that plays
    // the frames its ghost component holds.
    void CreateGhostVehicle(engine::GameObject* racer);
    void ChangeMaterial(engine::Transform* racer);

  private:
    // Logs once which of the managers a race scene cannot run without are missing.
    void CheckSceneManagers();
    void KeepRoomForKnockouts();
    // Stops the racer's rigid body (velocity and spin), if it has one.
    static void StopRacerBody(engine::GameObject& racer);
    // Which name an opponent gets when the name list has run out ("Rider 31").
    std::string FallbackRacerName();

    int opponentsNamed_ = 0;          // opponents named so far, for fallback names
    std::string knockoutText_;        // the last knockout's message, kept so that the next allocates nothing
    float volumeBeforePause_ = 1.0f;  // listener volume to restore when no sound manager does
};

ENGINE_ENUM_NAMES(RaceManager::RaceType, "Circuit", "LapKnockout", "TimeTrial", "SpeedTrap", "Checkpoints",
                  "Elimination", "Drift")
ENGINE_ENUM_NAMES(RaceManager::RaceState, "StartingGrid", "Racing", "Paused", "Complete", "KnockedOut",
                  "Replay")
ENGINE_ENUM_NAMES(RaceManager::PlayerSpawnPosition, "Randomized", "Selected")
ENGINE_ENUM_NAMES(RaceManager::TimerType, "CountUp", "CountDown")
ENGINE_ENUM_NAMES(RaceManager::AISpawnType, "Randomized", "Order")
