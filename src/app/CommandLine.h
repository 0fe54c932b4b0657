// The command line of `leanline`.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct RunOptions {
    bool help = false;
    bool headless = false;
    std::string scene;  // empty: the game's first scene
    std::optional<uint64_t> seed;
    int frames = -1;          // run this many frames, then exit
    float seconds = -1;       // run this much game time, then exit
    std::string screenshot;   // write a PNG of the last rendered frame
    std::string dataDir;      // where the preference store lives
    std::string inputScript;  // a timeline of player input to play (see platform/input/InputScript.h)
    // Race simulation (AI-only race run headless as fast as possible).
    bool raceSim = false;
    bool recordReplay = false;  // --record-replay: the --race-sim race records its replay
    int racers = 8;
    int laps = 3;
    std::string raceType = "Circuit";
    std::string vehicle;  // the player's racer in a race simulation; empty: the race kind's default
    std::string difficulty = "Medium";
    std::string track;
    // Race records: every racer's samples and events as CSV, and the race's charts as SVG.
    std::string telemetry;   // --telemetry FILE: written while the race runs
    std::string raceReport;  // --race-report FILE.svg: after --race-sim, or from --report-from
    std::string reportFrom;  // --report-from FILE: a telemetry file to draw instead of racing
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool autopilot = false;  // the AI drives the player's bike or car in every race
    bool stats = false;      // print the frames' draw calls, triangles and times at the end (windowed)
    bool gles = false;       // ask for an OpenGL ES 3.0 context, as a phone has
    // The bike bench and every bike's ideal lap of each shipped track; --lap-table adds the AI's laps.
    bool idealLap = false;
    bool lapTable = false;
};

// Returns false with a one-line message in `error` for an unknown flag, a bad value or flags that
// do not go together.
bool ParseCommandLine(const std::vector<std::string>& args, RunOptions& options, std::string& error);
std::string UsageText();

}  // namespace app
