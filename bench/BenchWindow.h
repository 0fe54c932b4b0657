// The window the frame benchmarks draw into: 1280x720, hidden, no vsync, with the render settings
// reset and the quality level set. Under Xvfb, or SDL's offscreen driver when there is no display.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Core.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSettings.h"

namespace bench_support {

// The renderer added to `engine`, or null (the benchmark is then marked skipped).
inline engine::RenderService* OpenBenchWindow(engine::Engine& engine, benchmark::State& state, int quality) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Window::Settings ws;
    ws.width = 1280;
    ws.height = 720;
    ws.vsync = false;
    ws.hidden = true;
    auto service = std::make_unique<engine::RenderService>(ws);
    if (!service->ok()) {
        state.SkipWithError("no OpenGL window");
        return nullptr;
    }
    engine::RenderService* rs = service.get();
    engine.AddService(std::move(service));
    engine::RenderSettings::Reset();
    engine::QualitySettings::SetQualityLevel(quality);
    return rs;
}

}  // namespace bench_support
