// The free-ride world: how long "FreeRide" takes to load (headless, and in a window up to its first
// drawn frame), one physics step with 20 or 50 AI traffic cars driving (headless), and the frame
// time at 1280x720 in a window with 20 traffic cars while the player's car roams the roads too (an
// AI driver at its wheel). Needs a display (Xvfb) for the windowed ones, or runs them on SDL's
// offscreen driver when there is none.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "BenchWindow.h"
#include "platform/carphysics/CarAIDriver.h"
#include "platform/core/Core.h"
#include "platform/render/RenderService.h"
#include "world/FreeRideScene.h"
#include "world/FreeRideTraffic.h"

using namespace engine;

namespace {

// The player's car drives itself, so the frames show the world as it is while driving about.
void Autopilot(Engine& engine) {
    GameObject* player = engine.scene().FindWithTag("Player");
    if (player) player->AddComponent<CarAIDriver>()->cruise = 1;
}

void BM_FreeRideLoadHeadless(benchmark::State& state) {
    world::FreeRideTraffic::carsOnLoad = 20;
    Engine engine(EngineOptions{true, 0.02f, 0.02f, 0.1f});
    for (auto _ : state) {
        engine.LoadSceneNow(world::kFreeRideScene);
        engine.RunFrame();  // the first frame starts every component
    }
    state.counters["objects"] = static_cast<double>(engine.scene().objectCount());
}
BENCHMARK(BM_FreeRideLoadHeadless)->Unit(benchmark::kMillisecond);

void BM_FreeRideLoadToFirstFrame(benchmark::State& state) {
    world::FreeRideTraffic::carsOnLoad = 20;
    Engine engine(EngineOptions{.headless = false});
    if (!bench_support::OpenBenchWindow(engine, state, 2)) return;
    for (auto _ : state) {
        engine.LoadSceneNow(world::kFreeRideScene);
        engine.RunFrame();
        glFinish();
    }
}
BENCHMARK(BM_FreeRideLoadToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame with exactly one physics step, headless: every traffic car's driver, controller,
// wheels and the physics world's step.
void BM_FreeRidePhysicsStep(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    world::FreeRideTraffic::carsOnLoad = cars;
    Engine engine(EngineOptions{true, 0.02f, 0.02f, 0.1f});
    Random::InitState(7);
    engine.LoadSceneNow(world::kFreeRideScene);
    engine.RunFrames(250);  // five seconds in: every car on its way
    for (auto _ : state) engine.RunFrame();
    state.counters["cars"] = static_cast<double>(engine.scene().FindObjectsOfType<CarAIDriver>().size());
    world::FreeRideTraffic::carsOnLoad = 20;
}
BENCHMARK(BM_FreeRidePhysicsStep)->Arg(0)->Arg(20)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_FreeRideFrame(benchmark::State& state) {
    world::FreeRideTraffic::carsOnLoad = static_cast<int>(state.range(0));
    // Frames run on the wall clock, as in the game: a slow frame brings more physics steps.
    Engine engine(EngineOptions{.headless = false});
    RenderService* rs = bench_support::OpenBenchWindow(engine, state, 2);
    if (!rs) return;
    Random::InitState(7);
    engine.LoadSceneNow(world::kFreeRideScene);
    Autopilot(engine);
    engine.RunSeconds(5);
    glFinish();
    for (auto _ : state) {
        engine.RunFrame();
        glFinish();
    }
    if (const char* dir = std::getenv("LEANLINE_BENCH_SHOT"))
        rs->SaveScreenshot(std::string(dir) + "/freeride_frame_" + std::to_string(state.range(0)) + ".png");
    state.counters["draws"] = rs->stats().drawCalls;
    state.counters["triangles"] = rs->stats().triangles;
    world::FreeRideTraffic::carsOnLoad = 20;
}
BENCHMARK(BM_FreeRideFrame)->Arg(20)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
