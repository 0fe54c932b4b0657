// Cost of driving: cars on the test track's skid pad stepped frame by frame, one physics step a
// frame, with every car's controller, physics core and wheels at work.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "car/CarBuilder.h"
#include "car/Car_Controller.h"
#include "platform/assets/Resources.h"
#include "platform/core/Core.h"

namespace {

using engine::Vector3;

// `cars` cars in rows on the skid pad, on part throttle and a gentle weave.
struct Field {
    std::unique_ptr<engine::Engine> engine;
    std::vector<Car_Controller*> drivers;

    explicit Field(int cars) {
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{true, 0.02f, 0.02f, 0.1f});
        engine::Random::InitState(7);
        engine->LoadSceneNow(kCarTestTrackScene);
        engine::Scene& scene = engine->scene();
        drivers.push_back(scene.FindWithTag("Player")->GetComponent<Car_Controller>());
        drivers.front()->transform()->SetPosition(kSkidPadCentre + Vector3(-70, 0.3f, -70));
        engine::GameObject* t = engine::Resources::LoadTemplate("PlayerVehicles/Vento");
        for (int i = 1; i < cars; ++i) {
            const int column = i % 10, row = i / 10;
            const Vector3 at = kSkidPadCentre + Vector3(-70.0f + static_cast<float>(column) * 14.0f, 0.3f,
                                                        -70.0f + static_cast<float>(row) * 14.0f);
            auto* car =
                scene.Instantiate(*t, at, engine::Quaternion::identity())->GetComponent<Car_Controller>();
            car->controllable = true;
            drivers.push_back(car);
        }
        for (size_t i = 0; i < drivers.size(); ++i) {
            drivers[i]->throttleInput = 0.2f;
            drivers[i]->steerInput = (i % 2 ? 0.3f : -0.3f);
        }
        engine->RunFrames(100);  // past set-up, on the suspension, rolling
    }
};

// One frame with one physics step: every car's frame and physics work plus the physics world's step.
void BM_CarFrameWithPhysicsStep(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    Field field(cars);
    for (auto _ : state) field.engine->RunFrame();
    state.SetItemsProcessed(state.iterations() * cars);
    state.counters["cars"] = cars;
}
BENCHMARK(BM_CarFrameWithPhysicsStep)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
