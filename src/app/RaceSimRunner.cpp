#include "app/RaceSimRunner.h"

#include <cstdio>

namespace app {

int RunRaceSimulation(const RunOptions& options) {
    // The simulation drives the race scene of the chosen track; until a track registers itself the
    // game has nothing to race on, which is a usage error rather than a silent success.
    std::fprintf(stderr, "leanline: no race track is available for --race-sim yet\n");
    return 2;
}

}  // namespace app
