// The race the benchmarks run: the race simulation's own set-up with the benchmark's racer count
// (its first argument) and three laps.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "game/RaceSimulation.h"
#include "platform/core/Core.h"

namespace bench_support {

// False, with the benchmark marked skipped, when the race cannot be set up.
inline bool SetUpBenchRace(engine::Engine& engine, benchmark::State& state) {
    game::RaceSimSettings settings;
    settings.racers = static_cast<int>(state.range(0));
    settings.laps = 3;
    std::string error;
    if (!game::RaceSimulation::SetUp(engine, settings, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

}  // namespace bench_support
