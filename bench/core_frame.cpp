// One frame of a scene with 10,000 components that have an Update: the cost of the frame loop itself
// (starts done, no physics bodies, no rendering), per frame and per component.
#include <benchmark/benchmark.h>

#include "platform/core/Core.h"

namespace {

class Spinner : public engine::Component {
    ENGINE_COMPONENT(Spinner)
  public:
    float angle = 0;
    void Update() override { angle += 90.0f * engine::Time::deltaTime(); }
};

void BM_FrameWithUpdates(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Engine engine(engine::EngineOptions{});
    engine::Scene& scene = engine.scene();
    for (int i = 0; i < count; ++i) scene.CreateGameObject("Spinner")->AddComponent<Spinner>();
    engine.RunFrame();  // every Start runs here, outside the measurement
    for (auto _ : state) engine.RunFrame();
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["components"] = count;
}
BENCHMARK(BM_FrameWithUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
