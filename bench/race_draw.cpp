// What drawing a race costs, apart from simulating it: the default track at 1280x720 in a window
// with 6 or 12 racers under way (the AI rides every bike, the chase camera follows the first one),
// high quality, reflections on or off. BM_RaceDraw draws the same frame again and again (the
// CPU time is the main thread's own and driver work, the real time includes the rasteriser's
// threads); BM_RaceFrameFixed runs whole frames of a fixed 1/60 s, so the physics done per frame
// does not grow with a slow frame as it does on the wall clock.
//
// LEANLINE_BENCH_WITHOUT=looks,blocks,edges,scenery leaves out, for a measurement of their share:
// the racers' drawn parts (bikes, cars, riders), the barriers' collision blocks, the world's edge
// walls, the track's scenery (trees, stands, tyre stacks, boards). LEANLINE_BENCH_LIST=1 prints
// the draws of the last frame by top-level object.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "BenchRace.h"
#include "BenchWindow.h"
#include "camera/PlanarReflection.h"
#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "vehicle/VehicleController.h"

using namespace engine;

namespace {

bool Without(const char* what) {
    const char* list = std::getenv("LEANLINE_BENCH_WITHOUT");
    return list && std::string(list).find(what) != std::string::npos;
}

GameObject* Top(GameObject* go) {
    while (go->transform()->parent()) go = go->transform()->parent()->gameObject();
    return go;
}

void LeaveOut(Scene& scene, bool racers) {
    if (racers && Without("looks"))
        for (Component* v : scene.behaviours()) {
            if (!dynamic_cast<VehicleController*>(v)) continue;
            for (Renderer* r : v->gameObject()->GetComponentsInChildren<Renderer>(true)) r->SetEnabled(false);
        }
    if (racers) return;
    if (Without("blocks"))
        for (MeshCollider* c : scene.FindObjectsOfType<MeshCollider>())
            if (c->convex && c->gameObject()->name.rfind("Block ", 0) == 0) c->SetEnabled(false);
    if (Without("edges"))
        if (GameObject* edges = scene.Find("World Edges"))
            for (BoxCollider* c : edges->GetComponents<BoxCollider>()) c->SetEnabled(false);
    if (Without("scenery"))
        if (GameObject* scenery = scene.Find("Scenery"))
            for (Renderer* r : scenery->GetComponentsInChildren<Renderer>(true))
                if (r->gameObject()->name != "Wet Pit Lane") r->SetEnabled(false);
}

void List(Scene& scene) {
    if (!std::getenv("LEANLINE_BENCH_LIST")) return;
    struct Row {
        int renderers = 0, materials = 0, triangles = 0;
    };
    std::map<std::string, Row> by;
    for (Renderer* r : scene.FindObjectsOfType<Renderer>()) {
        if (!r->isVisible) continue;
        Row& e =
            by[Top(r->gameObject())->name + (r->transform()->parent() ? "/" + r->gameObject()->name : "")];
        e.renderers += 1;
        e.materials += static_cast<int>(r->sharedMaterials.size());
        const Mesh* mesh = nullptr;
        if (auto* mf = r->GetComponent<MeshFilter>()) mesh = mf->sharedMesh.get();
        if (auto* sk = dynamic_cast<SkinnedMeshRenderer*>(r)) mesh = sk->sharedMesh.get();
        if (mesh) e.triangles += static_cast<int>(mesh->triangles().size() / 3);
    }
    for (auto& [name, n] : by)
        std::printf("%5d renderers %5d materials %8d triangles  %s\n", n.renderers, n.materials, n.triangles,
                    name.c_str());
}

struct RaceWindow {
    Engine engine{EngineOptions{.headless = false}};
    RenderService* rs = nullptr;
    bool Open(benchmark::State& state) {
        rs = bench_support::OpenBenchWindow(engine, state, 2);
        if (!rs) return false;
        if (!bench_support::SetUpBenchRace(engine, state)) return false;
        if (state.range(1) == 0)
            for (PlanarReflection* r : engine.scene().FindObjectsOfType<PlanarReflection>())
                r->SetEnabled(false);
        LeaveOut(engine.scene(), false);
        // Past the countdown and the start, in steady 1/60 s frames, so the field is spread out.
        for (int i = 0; i < 8 * 60; ++i) Step();
        // The racers exist from the first frame on.
        LeaveOut(engine.scene(), true);
        glFinish();
        return true;
    }
    void Step() {
        engine.RunFrame();
        engine.SetNextFrameDelta(1.0f / 60.0f);
    }
    void Report(benchmark::State& state) {
        state.counters["draws"] = rs->stats().drawCalls;
        state.counters["triangles"] = rs->stats().triangles;
        state.counters["cameras"] = rs->stats().cameras;
        state.SetLabel(state.range(1) ? "reflections" : "no reflections");
        List(engine.scene());
    }
};

void BM_RaceDraw(benchmark::State& state) {
    RaceWindow w;
    if (!w.Open(state)) return;
    for (auto _ : state) {
        w.rs->OnRender(w.engine.scene(), 0);
        glFinish();
    }
    w.Report(state);
}

void BM_RaceFrameFixed(benchmark::State& state) {
    RaceWindow w;
    if (!w.Open(state)) return;
    for (auto _ : state) {
        w.Step();
        glFinish();
    }
    if (const char* dir = std::getenv("LEANLINE_BENCH_SHOT"))
        w.rs->SaveScreenshot(std::string(dir) + "/race_draw_" + std::to_string(state.range(0)) +
                             (state.range(1) ? "" : "_noreflection") + ".png");
    w.Report(state);
}

BENCHMARK(BM_RaceDraw)->ArgsProduct({{6, 12}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RaceFrameFixed)->ArgsProduct({{6, 12}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
