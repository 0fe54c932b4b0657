// Frame time of the windowed renderer at 1280x720: 200 spheres of about 500 triangles each (about
// 100,000 triangles in 200 draws) on a ground plane, one camera, the sun, fog and the sky, at each
// quality level, with and without both screen effects. Needs a display (Xvfb) or runs on SDL's
// offscreen driver when there is none.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

#include "BenchWindow.h"
#include "platform/core/Core.h"
#include "platform/render/Bloom.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SunShafts.h"

using namespace engine;

namespace {

void BuildScene(Scene& scene, bool effects) {
    GameObject* camGo = scene.CreateGameObject("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform()->SetPosition({0, 6, -12});
    camGo->transform()->SetEulerAngles({12, 0, 0});
    auto* cam = camGo->AddComponent<Camera>();
    cam->farClipPlane = 400;
    if (effects) {
        camGo->AddComponent<Bloom>();
        camGo->AddComponent<SunShafts>();
    }
    GameObject* sun = scene.CreateGameObject("Sun");
    sun->transform()->SetEulerAngles({35, 160, 0});
    sun->AddComponent<Light>();
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 30;
    RenderSettings::fogEndDistance = 250;

    auto ground = scene.CreateGameObject("Ground");
    ground->AddComponent<MeshFilter>()->sharedMesh = MeshGenerator::Plane(400, 400, 4, 4);
    ground->AddComponent<MeshRenderer>()->SetSharedMaterial(
        std::make_shared<Material>(Shader::Find("Standard")));

    auto sphere = MeshGenerator::Sphere(0.8f, 23, 12);
    for (int i = 0; i < 199; ++i) {
        auto mat = std::make_shared<Material>(Shader::Find("Standard"));
        mat->SetColor(
            {0.3f + 0.7f * (i % 7) / 6.0f, 0.3f + 0.7f * (i % 5) / 4.0f, 0.3f + 0.7f * (i % 3) / 2.0f, 1});
        GameObject* go = scene.CreateGameObject("Ball");
        const int column = i % 20, row = i / 20;
        go->transform()->SetPosition(
            {(static_cast<float>(column) - 9.5f) * 3.0f, 0.8f, static_cast<float>(row) * 6.0f + 2.0f});
        go->AddComponent<MeshFilter>()->sharedMesh = sphere;
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
    }
}

void BM_RenderFrame(benchmark::State& state) {
    int quality = static_cast<int>(state.range(0));
    bool effects = state.range(1) != 0;
    Engine engine(EngineOptions{.headless = false});
    RenderService* rs = bench_support::OpenBenchWindow(engine, state, quality);
    if (!rs) return;
    BuildScene(engine.scene(), effects);
    engine.RunFrames(3);  // uploads and first-use compilation out of the way
    glFinish();
    for (auto _ : state) {
        engine.RunFrame();
        glFinish();
    }
    // LEANLINE_BENCH_SHOT=<folder> keeps the last frame of each case to look at.
    if (const char* dir = std::getenv("LEANLINE_BENCH_SHOT"))
        rs->SaveScreenshot(std::string(dir) + "/render_frame_" + std::to_string(quality) +
                           (effects ? "_fx" : "") + ".png");
    state.counters["draws"] = rs->stats().drawCalls;
    state.counters["triangles"] = rs->stats().triangles;
    state.SetLabel(QualitySettings::names()[quality] + (effects ? " + bloom + shafts" : ""));
}

BENCHMARK(BM_RenderFrame)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
