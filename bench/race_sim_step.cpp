// The race simulation in its steady state (the leader has ridden a lap): heap allocations per
// physics step, all of them and those inside the step (the game's FixedUpdate, the physics), and
// CPU time per racer-step, at 8, 20 and 100 racers. Reports figures only; the simulation's own last
// line gives the same allocation figure for a whole race.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "BenchRace.h"
#include "platform/core/AllocationCounter.h"
#include "platform/core/Core.h"
#include "progress/Statistics.h"

using namespace engine;

namespace {

int LeaderLaps(const Scene& scene) {
    int laps = 0;
    for (auto* s : scene.FindObjectsOfType<Vorn::Statistics>()) laps = std::max(laps, s->lap - 1);
    return laps;
}

void BM_RaceSimSteadyStep(benchmark::State& state) {
    Log::SetQuiet(true);
    Random::InitState(1);
    // The simulation's own engine: headless, nobody watching, two physics steps a frame.
    Engine engine(EngineOptions{.headless = true, .headlessDelta = 0.04f, .presentation = false});
    if (!bench_support::SetUpBenchRace(engine, state)) return;
    // Up to the leader's first lap (a lap is about 80 s of game time; 200 s is plenty).
    for (int frame = 0; frame < 5000 && (frame % 25 != 0 || LeaderLaps(engine.scene()) < 1); ++frame)
        engine.RunFrame();
    if (!AllocationCounter::active()) state.SkipWithError("this program does not count its allocations");
    const int64_t steps0 = Time::fixedStepCount();
    const uint64_t allocations0 = AllocationCounter::allocations();
    const FixedStepAllocations inSteps0 = engine.fixedStepAllocations();
    for (auto _ : state) engine.RunFrame();
    const double steps = static_cast<double>(Time::fixedStepCount() - steps0);
    if (steps <= 0) return;
    const FixedStepAllocations& inSteps = engine.fixedStepAllocations();
    state.counters["allocs_per_step"] =
        static_cast<double>(AllocationCounter::allocations() - allocations0) / steps;
    state.counters["fixed_update_allocs_per_step"] =
        static_cast<double>(inSteps.fixedUpdate - inSteps0.fixedUpdate) / steps;
    state.counters["physics_allocs_per_step"] =
        static_cast<double>(inSteps.systems - inSteps0.systems) / steps;
    // Seconds of CPU per racer-step (shown in microseconds as "u").
    state.counters["per_racer_step"] =
        benchmark::Counter(steps * static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// 30 s of game time each: 750 frames of two physics steps.
BENCHMARK(BM_RaceSimSteadyStep)->Arg(8)->Arg(20)->Arg(100)->Iterations(750)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
