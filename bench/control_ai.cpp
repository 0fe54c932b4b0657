// What the AI riders cost: one physics step of path following and one seven-ray sensor sweep, per
// racer, with 8 and with 100 racers on the default track; and a whole headless race of 8 AI racers
// over 3 laps, as simulated racer-seconds per CPU-second.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "control/OpponentControl.h"
#include "game/RaceSimulation.h"
#include "platform/core/Core.h"
#include "platform/store/Preferences.h"

namespace {

struct Race {
    std::unique_ptr<engine::Engine> engine;
    std::vector<OpponentControl*> riders;
};

// A race of `racers` AI riders, run past the countdown so every rider is on the move.
Race StartedRace(int racers, game::RaceSimSettings settings = {}) {
    engine::Log::SetQuiet(true);
    engine::Preferences::DeleteAll();
    Race race;
    race.engine = std::make_unique<engine::Engine>(engine::EngineOptions{});
    engine::Random::InitState(7);
    settings.racers = racers;
    std::string error;
    if (!game::RaceSimulation::SetUp(*race.engine, settings, error)) return race;
    race.engine->RunSeconds(12);
    race.riders = race.engine->scene().FindObjectsOfType<OpponentControl>();
    return race;
}

void PerRacer(benchmark::State& state, size_t riders) {
    state.counters["racers"] = static_cast<double>(riders);
    state.counters["per_racer"] =
        benchmark::Counter(static_cast<double>(riders),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_AiPhysicsStep(benchmark::State& state) {
    Race race = StartedRace(static_cast<int>(state.range(0)));
    if (race.riders.empty()) {
        state.SkipWithError("no race could be set up");
        return;
    }
    for (auto _ : state)
        for (OpponentControl* ai : race.riders) ai->FixedUpdate();
    PerRacer(state, race.riders.size());
}
BENCHMARK(BM_AiPhysicsStep)->Arg(8)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_AiSensorSweep(benchmark::State& state) {
    Race race = StartedRace(static_cast<int>(state.range(0)));
    if (race.riders.empty()) {
        state.SkipWithError("no race could be set up");
        return;
    }
    for (auto _ : state)
        for (OpponentControl* ai : race.riders) ai->SensorSweep();
    PerRacer(state, race.riders.size());
}
BENCHMARK(BM_AiSensorSweep)->Arg(8)->Arg(100)->Unit(benchmark::kMicrosecond);

// The whole race, countdown to the last racer over the line.
void BM_AiRaceEightRacersThreeLaps(benchmark::State& state) {
    double racerSeconds = 0;
    double cpuSeconds = 0;
    int finished = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Log::SetQuiet(true);
        engine::Preferences::DeleteAll();
        engine::Engine engine(engine::EngineOptions{});
        engine::Random::InitState(7);
        game::RaceSimSettings settings;
        settings.racers = 8;
        settings.laps = 3;
        std::string error;
        if (!game::RaceSimulation::SetUp(engine, settings, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.ResumeTiming();
        std::clock_t start = std::clock();
        game::RaceSimResult result = game::RaceSimulation::Run(engine, settings);
        cpuSeconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        for (const auto& r : result.standings) racerSeconds += r.finished ? r.totalTime : result.simulated;
        finished += result.finished;
    }
    state.counters["racer_s_per_cpu_s"] = cpuSeconds > 0 ? racerSeconds / cpuSeconds : 0;
    state.counters["finished"] = finished / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AiRaceEightRacersThreeLaps)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
