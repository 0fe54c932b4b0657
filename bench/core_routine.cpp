// One timed routine resumed 100,000 times: the cost of a resume through the scene's scheduler, once
// alone (the scheduler's pass) and once inside whole frames.
#include <benchmark/benchmark.h>

#include "platform/core/Core.h"

namespace {

class Ticker : public engine::Component {
    ENGINE_COMPONENT(Ticker)
  public:
    long long ticks = 0;
    engine::Routine Tick() {
        for (;;) {
            ++ticks;
            co_await engine::NextFrame{};
        }
    }
};

constexpr int kResumes = 100000;

void BM_RoutineResumesThroughScheduler(benchmark::State& state) {
    engine::Engine engine(engine::EngineOptions{});
    auto* t = engine.scene().CreateGameObject("Ticker")->AddComponent<Ticker>();
    t->StartCoroutine(t->Tick(), "Tick");
    for (auto _ : state) {
        // Each frame's pass resumes a routine only once; the frame counter moves between passes.
        for (int i = 0; i < kResumes; ++i) {
            ++engine::Time::state().frameCount;
            engine.scene().RunRoutines();
        }
    }
    if (t->ticks < static_cast<long long>(state.iterations()) * kResumes)
        state.SkipWithError("the routine was not resumed every pass");
    state.SetItemsProcessed(state.iterations() * kResumes);
}
BENCHMARK(BM_RoutineResumesThroughScheduler)->Unit(benchmark::kMillisecond);

void BM_RoutineResumesInFrames(benchmark::State& state) {
    engine::Engine engine(engine::EngineOptions{});
    auto* t = engine.scene().CreateGameObject("Ticker")->AddComponent<Ticker>();
    t->StartCoroutine(t->Tick(), "Tick");
    for (auto _ : state) engine.RunFrames(kResumes);
    if (t->ticks < static_cast<long long>(state.iterations()) * kResumes)
        state.SkipWithError("the routine was not resumed every frame");
    state.SetItemsProcessed(state.iterations() * kResumes);
}
BENCHMARK(BM_RoutineResumesInFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
