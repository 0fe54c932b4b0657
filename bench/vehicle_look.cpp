// What one vehicle costs to draw: each bike template (with its rider), then each car, alone in
// front of the chase camera at 1280x720, at each of its levels of detail (the second argument, held
// by LODGroup::ForceLOD), with the draw calls and triangles of that one vehicle (the frame's counts
// less those of the same frame without it). Needs a display (Xvfb) or SDL's
// offscreen driver.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BenchWindow.h"
#include "car/CarBuilder.h"
#include "platform/assets/Resources.h"
#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/LODGroup.h"
#include "platform/render/Light.h"
#include "platform/render/PartsBatch.h"
#include "platform/render/RenderService.h"
#include "vehicle/BikeBuilder.h"

using namespace engine;

namespace {

// The bikes first, then the cars.
std::vector<std::string> VehicleNames() {
    std::vector<std::string> names;
    for (const auto& v : BikeVariants()) names.push_back(v.name);
    for (const auto& v : CarVariants()) names.push_back(v.name);
    return names;
}

void BM_VehicleLook(benchmark::State& state) {
    const auto variants = VehicleNames();
    const size_t which = static_cast<size_t>(state.range(0));
    if (which >= variants.size()) {
        state.SkipWithError("no such vehicle");
        return;
    }
    Engine engine(EngineOptions{.headless = false});
    RenderService* rs = bench_support::OpenBenchWindow(engine, state, 2);
    if (!rs) return;
    Scene& scene = engine.scene();
    GameObject* floor = scene.CreateGameObject("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {100, 1, 100};
    scene.CreateGameObject("Sun")->AddComponent<Light>();
    GameObject* cam = scene.CreateGameObject("Camera");
    // Where the chase camera sits behind a bike; a car is seen from further off.
    const bool car = FindCarVariant(variants[which]) != nullptr;
    cam->transform()->SetPosition(car ? Vector3(0, 2.4f, -7.0f) : Vector3(0, 1.9f, -4.6f));
    cam->transform()->SetRotation(Quaternion::LookRotation(Vector3(0, -0.2f, 1).normalized()));
    cam->AddComponent<Camera>();
    engine.RunFrames(3);
    const int emptyDraws = rs->stats().drawCalls, emptyTriangles = rs->stats().triangles;
    GameObject* t = Resources::LoadTemplate("PlayerVehicles/" + variants[which]);
    GameObject* vehicle = scene.Instantiate(*t, {0, 0.02f, 0}, Quaternion::identity());
    // Merged as a racer's parts are in a race.
    if (!vehicle->GetComponent<PartsBatch>()) vehicle->AddComponent<PartsBatch>();
    const int level = static_cast<int>(state.range(1));
    if (auto* lod = vehicle->GetComponent<LODGroup>()) lod->ForceLOD(level);
    engine.RunFrames(10);
    glFinish();
    for (auto _ : state) {
        engine.RunFrame();
        glFinish();
    }
    if (const char* dir = std::getenv("LEANLINE_BENCH_SHOT"))
        rs->SaveScreenshot(std::string(dir) + "/vehicle_look_" + std::to_string(which) + "_lod" +
                           std::to_string(level) + ".png");
    state.counters["draws"] = rs->stats().drawCalls - emptyDraws;
    state.counters["triangles"] = rs->stats().triangles - emptyTriangles;
    state.SetLabel(variants[which] + " LOD" + std::to_string(level));
}

BENCHMARK(BM_VehicleLook)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
