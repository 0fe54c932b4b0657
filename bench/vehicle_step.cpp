// Cost of riding: bikes on the test track stepped frame by frame, and the skid-mark mesh with many
// wheels laying marks at once. Allocations are counted per frame, since a race runs for minutes.
#include <benchmark/benchmark.h>

#include "platform/assets/Resources.h"
#include "platform/core/AllocationCounter.h"
#include "platform/core/Core.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/Skidmark.h"
#include "vehicle/TestTrack.h"

namespace {

using engine::Vector3;

// The test track with `bikes` bikes riding side by side down the long straight and the grass
// beside it, all on part throttle and a gentle weave.
struct Field {
    std::unique_ptr<engine::Engine> engine;
    std::vector<Motorbike_Controller*> riders;

    Field(int bikes, float frameDelta) {
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{true, frameDelta, 0.02f, 0.1f});
        engine::Random::InitState(7);
        engine->LoadSceneNow(kTestTrackScene);
        engine::Scene& scene = engine->scene();
        riders.push_back(scene.FindWithTag("Player")->GetComponent<Motorbike_Controller>());
        engine::GameObject* t = engine::Resources::LoadTemplate("PlayerVehicles/Strada");
        for (int i = 1; i < bikes; ++i) {
            const int column = i % 20, row = i / 20;
            Vector3 at{-40.0f + static_cast<float>(column) * 4.0f, 0.05f,
                       40.0f + static_cast<float>(row) * 8.0f};
            auto* bike = scene.Instantiate(*t, at, engine::Quaternion::identity())
                             ->GetComponent<Motorbike_Controller>();
            bike->controllable = true;
            riders.push_back(bike);
        }
        for (size_t i = 0; i < riders.size(); ++i) {
            riders[i]->motorInput = 0.3f;
            riders[i]->steerInput = (i % 2 ? 0.1f : -0.1f);
        }
        engine->RunFrames(100);  // past set-up, on the suspension, rolling
    }
};

void Report(benchmark::State& state, long allocs, int bikes) {
    state.SetItemsProcessed(state.iterations() * bikes);
    state.counters["bikes"] = bikes;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}

// One frame with one physics step: every controller's and wheel's frame and physics work plus the
// physics world's step.
void BM_FrameWithPhysicsStep(benchmark::State& state) {
    const int bikes = static_cast<int>(state.range(0));
    Field field(bikes, 0.02f);
    const engine::AllocationSpan allocations;
    for (auto _ : state) field.engine->RunFrame();
    Report(state, static_cast<long>(allocations.allocations()), bikes);
}
BENCHMARK(BM_FrameWithPhysicsStep)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Frames between physics steps (one step in twenty frames): the per-frame work of the controllers
// and wheels (gears, engine sound, wheel spin, alignment, surfaces, particles, marks).
void BM_FrameWithoutPhysicsStep(benchmark::State& state) {
    const int bikes = static_cast<int>(state.range(0));
    Field field(bikes, 0.001f);
    const engine::AllocationSpan allocations;
    for (auto _ : state) field.engine->RunFrame();
    Report(state, static_cast<long>(allocations.allocations()), bikes);
}
BENCHMARK(BM_FrameWithoutPhysicsStep)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// 100 wheels each adding a section a frame, then the one mesh upload of that frame.
void BM_SkidmarkMeshHundredWheels(benchmark::State& state) {
    engine::Engine engine(engine::EngineOptions{});
    auto* marks = engine.scene().CreateGameObject("Skidmarks")->AddComponent<Skidmark>();
    std::vector<int> last(100, -1);
    float z = 0;
    const engine::AllocationSpan allocations;
    for (auto _ : state) {
        z += 1.1f;
        for (int w = 0; w < 100; ++w)
            last[static_cast<size_t>(w)] =
                marks->AddSkidMark({w * 1.0f, 0, z}, Vector3::up(), 0.5f, last[static_cast<size_t>(w)]);
        marks->LateUpdate();
    }
    Report(state, static_cast<long>(allocations.allocations()), 100);
    benchmark::DoNotOptimize(marks->markIndex);
}
BENCHMARK(BM_SkidmarkMeshHundredWheels)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
