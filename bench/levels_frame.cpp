// The level scene "Levels" as the player sees it at 1280x720 in a window: how long the scene takes
// to load (the yard, every level's objects, the vehicle and the screen), and the frame time while
// the level vehicle drives through the first level's lane. Reports the draw calls and triangles of
// the last frame. Needs a display (Xvfb) or runs on SDL's offscreen driver when there is none.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <string>

#include "BenchWindow.h"
#include "levels/LevelsScene.h"
#include "platform/core/Core.h"
#include "platform/leveltemplate/ParkingManager.h"
#include "platform/store/Preferences.h"

namespace {

void BM_LevelsSceneLoad(benchmark::State& state) {
    engine::Engine engine(engine::EngineOptions{.headless = false});
    if (!bench_support::OpenBenchWindow(engine, state, 2)) return;
    engine::Preferences::SetInt("TruckLevelID", 1);
    for (auto _ : state) {
        engine.LoadSceneNow(levels::kLevelsScene);
        engine.RunFrame();  // the first frame starts every component and draws the scene once
        glFinish();
    }
    engine::Preferences::DeleteAll();
}

void BM_LevelsFrame(benchmark::State& state) {
    engine::Engine engine(engine::EngineOptions{.headless = false});
    engine::RenderService* rs =
        bench_support::OpenBenchWindow(engine, state, static_cast<int>(state.range(0)));
    if (!rs) return;
    engine::Preferences::SetInt("TruckLevelID", 1);
    engine.LoadSceneNow(levels::kLevelsScene);
    engine.RunFrame();
    ParkingManager* manager = ParkingManager::instance.get();
    if (!manager || !manager->vehicle) {
        state.SkipWithError("no level manager");
        return;
    }
    manager->StartLevel();
    manager->minutes = 60;  // the clock must not end the run
    VehicleController2017* car = manager->vehicle.get();
    for (auto _ : state) {
        // Up the lane and back, slowly, as in a parking level.
        const float z = car->transform()->position().z;
        car->Move(z < 25 ? 0.4f : -0.4f, 0, false);
        engine.RunFrame();
        glFinish();
    }
    state.counters["draws"] = rs->stats().drawCalls;
    state.counters["triangles"] = rs->stats().triangles;
    engine::Preferences::DeleteAll();
}

BENCHMARK(BM_LevelsSceneLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LevelsFrame)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
