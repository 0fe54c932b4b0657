// Loading a scene file: 500 objects in a two-level hierarchy, each with a component of a dozen
// fields including references by path, parsed and built into a fresh scene.
#include <benchmark/benchmark.h>

#include "platform/assets/SceneFile.h"
#include "platform/core/Core.h"

namespace {

class Marker : public engine::Component {
    ENGINE_COMPONENT(Marker)
  public:
    int index = 0;
    float speed = 0;
    std::string label;
    engine::Vector3 offset;
    engine::Color tint;
    std::vector<float> curve;
    engine::Ref<engine::GameObject> next;
    engine::Ref<Marker> previous;
    // The field names here are the keys that MakeScene writes under "fields", so a rename has to
    // be made in both places.
    void Reflect(engine::Reflector& r) override {
        engine::Field(r, "index", index);
        engine::Field(r, "speed", speed);
        engine::Field(r, "label", label);
        engine::Field(r, "offset", offset);
        engine::Field(r, "tint", tint);
        engine::Field(r, "curve", curve);
        engine::Field(r, "next", next);
        engine::Field(r, "previous", previous);
    }
};

}  // namespace

ENGINE_REGISTER_COMPONENT(Marker)

namespace {

// Builds the JSON text by appending: `groups` root objects G0, G1 and so on, without components,
// each with `perGroup` children N0, N1 and so on that carry one Marker. A comma goes before every
// element but the first, which keeps the arrays valid.
std::string MakeScene(int groups, int perGroup) {
    std::string s = R"({ "objects": [)";
    for (int g = 0; g < groups; ++g) {
        s += (g ? "," : "") + std::string(R"({ "name": "G)") + std::to_string(g) + R"(", "children": [)";
        for (int c = 0; c < perGroup; ++c) {
            // Points to the same-numbered node in the following group, wrapping at the end: with
            // 10 groups, G0/N3 refers to G1/N3, which comes later in the text, and G9/N3 refers
            // back to G0/N3. Both reference fields get this path, one as a GameObject and one as a
            // Marker.
            std::string next = "G" + std::to_string((g + 1) % groups) + "/N" + std::to_string(c);
            s +=
                (c ? "," : "") + std::string(R"({ "name": "N)") + std::to_string(c) +
                R"(", "position": [1, 2, 3], "rotation": [0, 45, 0], "components": [ { "type": "Marker", "fields": {)" +
                R"("index": )" + std::to_string(c) +
                R"(, "speed": 12.5, "label": "node", "offset": [0, 1, 0],)" +
                R"("tint": "#FF8000", "curve": [0, 0.5, 1, 0.5], "next": ")" + next + R"(", "previous": ")" +
                next + R"(" } } ] })";
        }
        s += "] }";
    }
    return s + "] }";
}

void BM_LoadSceneFile(benchmark::State& state) {
    const std::string text = MakeScene(10, 49);  // 10 groups + 490 nodes
    engine::Engine engine(engine::EngineOptions{});
    for (auto _ : state) {
        // Making the scene is inside the timed loop, so its cost counts towards the result.
        engine::Scene& scene = engine.NewScene("Bench");
        engine::SceneFile::LoadString(scene, text, "bench.json");
        benchmark::DoNotOptimize(scene.objectCount());
    }
    // 10 groups plus 10 x 49 nodes; change it together with the MakeScene arguments.
    state.SetItemsProcessed(state.iterations() * 500);
    state.counters["objects"] = 500;
}
BENCHMARK(BM_LoadSceneFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
