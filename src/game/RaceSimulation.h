// An AI-only race on a built track, run headless as fast as the machine allows: every racer, the
// player's bike included, ridden by the AI, to the end of the race or a limit of game time. Used by
// `leanline --race-sim` and by the scene tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace game {

struct RaceSimSettings {
    int racers = 8;  // 1..100, the player's bike included
    int laps = 3;
    std::string raceType = "Circuit";   // a race kind name
    std::string difficulty = "Medium";  // Easy, Medium, Hard
    std::string track;                  // a track scene name; empty: the default track
    std::string vehicle;                // the player's racer; empty: the race kind's default
    float timeLimit = -1;               // seconds of game time; < 0: long enough for every lap
    bool recordReplay = false;          // record the replay as a race the player rides does
};

struct RacerResult {
    int position = 0;
    std::string name;
    std::string bike;
    float totalTime = 0;  // seconds
    float bestLap = 0;    // seconds, 0 when no lap was completed
    int lap = 0;          // laps completed
    int respawns = 0;
    bool finished = false;
    bool knockedOut = false;
    bool player = false;
    float driftPoints = 0;           // banked drift points (cars score them)
    float topSpeed = 0;              // fastest it went, its vehicle's display unit
    float topSpeedWithoutNitro = 0;  // fastest it went while not burning nitro
    float vehicleTopSpeed = 0;       // its vehicle's own top speed without nitro, display unit
};

struct RaceSimResult {
    std::vector<RacerResult> standings;  // in race order
    float simulated = 0;                 // seconds of game time
    int laps = 0;                        // the race's laps, as the race kind set them
    int finished = 0;
    // The steady state, from the leader's first lap to the first finish (or the end): physics steps run and
    // the heap allocations made meanwhile (all of them, and those inside the steps' FixedUpdate and physics).
    // Zero allocations when the program does not count them (engine::AllocationCounter::active()).
    int64_t steadySteps = 0;
    uint64_t steadyAllocations = 0;
    uint64_t steadyFixedUpdateAllocations = 0;
    uint64_t steadyPhysicsAllocations = 0;
};

// Reported each time the leading racer completes a lap, so a long race can be watched as it goes.
struct RaceSimLap {
    int lap = 0;         // laps the leader has completed
    float gameTime = 0;  // seconds of game time since the race was set off
    size_t objects = 0;  // game objects in the race scene
    int racers = 0;      // racers in the race (the race kind may change the field)
    // The most racers found at one look (about once a game second) since the previous lap's line:
    // more than a metre below the terrain under them, and with a position that is not a number.
    int underGround = 0;
    int notFinite = 0;
};

class RaceSimulation {
  public:
    // Checks the settings and builds the race scene in `engine`. False with a one-line reason.
    static bool SetUp(engine::Engine& engine, const RaceSimSettings& settings, std::string& error);
    // Runs the race set up in `engine` to its end and gathers the standings. `onLap`, when given,
    // hears of every lap the leader completes (looked at about once a game second).
    static RaceSimResult Run(engine::Engine& engine, const RaceSimSettings& settings,
                             const std::function<void(const RaceSimLap&)>& onLap = {});
    // The standings as the simulation prints them (one racer a line).
    static std::string FormatStandings(const RaceSimResult& result);
};

}  // namespace game
