// Frame time of a race as the player sees it: the default track at 1280x720 in a window, the race
// under way with 6 or 12 racers (the AI rides every bike, the chase camera follows the first one),
// at the high quality level, with the track's planar reflections on or off. Reports the draw calls,
// triangles and camera renders of the last frame as well. Needs a display (Xvfb) or runs on SDL's
// offscreen driver when there is none.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

#include "BenchRace.h"
#include "BenchWindow.h"
#include "camera/PlanarReflection.h"
#include "platform/core/Core.h"
#include "platform/render/RenderService.h"

using namespace engine;

namespace {

void BM_RaceFrame(benchmark::State& state) {
    // Frames run on the wall clock, as in the game: a slow frame brings more physics steps.
    Engine engine(EngineOptions{.headless = false});
    RenderService* rs = bench_support::OpenBenchWindow(engine, state, 2);
    if (!rs) return;

    if (!bench_support::SetUpBenchRace(engine, state)) return;
    const bool reflections = state.range(1) != 0;
    if (!reflections)
        for (PlanarReflection* r : engine.scene().FindObjectsOfType<PlanarReflection>()) r->SetEnabled(false);
    // Past the countdown and the start, so the field is spread out and moving.
    engine.RunSeconds(8);
    glFinish();
    for (auto _ : state) {
        engine.RunFrame();
        glFinish();
    }
    if (const char* dir = std::getenv("LEANLINE_BENCH_SHOT"))
        rs->SaveScreenshot(std::string(dir) + "/race_frame_" + std::to_string(state.range(0)) +
                           (reflections ? "" : "_noreflection") + ".png");
    state.counters["draws"] = rs->stats().drawCalls;
    state.counters["triangles"] = rs->stats().triangles;
    state.counters["cameras"] = rs->stats().cameras;
    state.SetLabel(reflections ? "reflections" : "no reflections");
}

BENCHMARK(BM_RaceFrame)
    ->ArgsProduct({{6, 12}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
