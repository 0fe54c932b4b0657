// Frame time of a race as the player sees it: the default track at 1280x720 in a window, the race
// under way with 6 or 12 racers (the AI rides every bike, the chase camera follows the first one),
// at the high quality level or the game's default medium one, with the track's planar reflections
// on or off. Reports the draw calls, triangles and camera renders of the last frame as well, in all
// and for each pass (main view, shadow map, reflections, render textures, effects and 2-D). Needs a
// display (Xvfb) or runs on SDL's offscreen driver when there is none.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "BenchRace.h"
#include "BenchWindow.h"
#include "camera/PlanarReflection.h"
#include "platform/core/Core.h"
#include "platform/render/RenderService.h"

using namespace engine;

namespace {

// CPU seconds of every thread of the process: the main thread plus the driver's rasterizer threads.
double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// One timed frame, drawn to the end; a function of its own so that an instruction count can be
// taken of the timed frames alone (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*').
[[gnu::noinline]] void MeasuredFrame(Engine& engine) {
    engine.RunFrame();
    glFinish();
}

void BM_RaceFrame(benchmark::State& state) {
    // Frames run on the wall clock, as in the game: a slow frame brings more physics steps.
    Engine engine(EngineOptions{.headless = false});
    const int quality = static_cast<int>(state.range(2));
    RenderService* rs = bench_support::OpenBenchWindow(engine, state, quality);
    if (!rs) return;

    if (!bench_support::SetUpBenchRace(engine, state)) return;
    const bool reflections = state.range(1) != 0;
    if (!reflections)
        for (PlanarReflection* r : engine.scene().FindObjectsOfType<PlanarReflection>()) r->SetEnabled(false);
    // Past the countdown and the start, so the field is spread out and moving.
    engine.RunSeconds(8);
    glFinish();
    // LEANLINE_BENCH_UNTIMED_FRAMES=N draws N more frames before the timing, so that the driver's
    // first-time shader builds stay out of a count of the timed frames (one frame under valgrind).
    if (const char* n = std::getenv("LEANLINE_BENCH_UNTIMED_FRAMES"))
        for (int i = 0; i < std::atoi(n); ++i) {
            engine.RunFrame();
            glFinish();
        }
    double drawCpu = 0, gatherCpu = 0, uiCpu = 0;
    const double mainStart = FrameStatsLog::ThreadCpuSeconds(), processStart = ProcessCpuSeconds();
    for (auto _ : state) {
        MeasuredFrame(engine);
        drawCpu += rs->stats().drawCpuMs;
        gatherCpu += rs->stats().gatherCpuMs;
        uiCpu += rs->stats().uiCpuMs;
    }
    const double mainCpu = FrameStatsLog::ThreadCpuSeconds() - mainStart;
    const double otherCpu = ProcessCpuSeconds() - processStart - mainCpu;
    if (const char* dir = std::getenv("LEANLINE_BENCH_SHOT"))
        rs->SaveScreenshot(std::string(dir) + "/race_frame_" + std::to_string(state.range(0)) +
                           (reflections ? "" : "_noreflection") + (quality == 2 ? "" : "_medium") + ".png");
    const FrameStats& stats = rs->stats();
    state.counters["draws"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["cameras"] = stats.cameras;
    // Main-thread CPU ms a frame spent drawing (our calls and the driver's work behind them), and of
    // that our own gathering, culling and sorting.
    const double frames = std::max<double>(1, static_cast<double>(state.iterations()));
    state.counters["draw_cpu_ms"] = drawCpu / frames;
    state.counters["gather_cpu_ms"] = gatherCpu / frames;
    state.counters["ui_cpu_ms"] = uiCpu / frames;
    // CPU ms a frame of the other threads: under llvmpipe its rasterizer threads shading pixels
    // (the sum over all of them; the frame waits for them at each flush).
    state.counters["raster_cpu_ms"] = otherCpu * 1000 / frames;
    // Short names per pass: main, shadow, reflection, texture, screen; d = draws, t = triangles.
    static const char* keys[kRenderPassCount] = {"main", "shadow", "refl", "tex", "screen"};
    for (int p = 0; p < kRenderPassCount; ++p) {
        if (stats.passes[p].drawCalls == 0) continue;
        state.counters[std::string(keys[p]) + "_d"] = stats.passes[p].drawCalls;
        state.counters[std::string(keys[p]) + "_t"] = stats.passes[p].triangles;
    }
    state.SetLabel(std::string(reflections ? "reflections" : "no reflections") +
                   (quality == 2 ? ", high" : ", medium"));
}

BENCHMARK(BM_RaceFrame)
    ->ArgsProduct({{6, 12}, {1, 0}, {2, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
