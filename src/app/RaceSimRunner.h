// `leanline --race-sim`: an AI-only race run headless to its end as fast as the machine allows,
// printing standings, lap times and how much faster than real time it ran.
#pragma once

#include "app/CommandLine.h"

namespace app {

int RunRaceSimulation(const RunOptions& options);

}  // namespace app
