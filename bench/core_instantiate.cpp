// Instantiate of a 50-object template (a bike-like tree with components and references inside it):
// the deep copy, the reference remapping and the creation hooks.
#include <benchmark/benchmark.h>

#include "platform/core/Core.h"

namespace {

class Part : public engine::Component {
    ENGINE_COMPONENT(Part)
  public:
    float mass = 1;
    engine::Vector3 offset;
    std::vector<float> curve = {0, 0.5f, 1, 0.8f};
    engine::Ref<engine::Transform> anchor;
    engine::Ref<Part> next;
    int awakes = 0;
    void Awake() override { ++awakes; }
    void Reflect(engine::Reflector& r) override {
        engine::Field(r, "mass", mass);
        engine::Field(r, "offset", offset);
        engine::Field(r, "curve", curve);
        engine::Field(r, "anchor", anchor);
        engine::Field(r, "next", next);
    }
};

// Root, 7 groups of 7 children: 50 objects, each with a Part pointing at its parent and a sibling.
engine::GameObject* MakeTemplate(engine::Scene& store) {
    engine::GameObject* root = store.CreateGameObject("Bike");
    Part* previous = root->AddComponent<Part>();
    for (int g = 0; g < 7; ++g) {
        engine::GameObject* group = store.CreateGameObject("Group" + std::to_string(g), root->transform());
        Part* gp = group->AddComponent<Part>();
        gp->anchor = root->transform();
        gp->next = previous;
        previous = gp;
        for (int c = 0; c < 6; ++c) {
            engine::GameObject* child =
                store.CreateGameObject("Child" + std::to_string(c), group->transform());
            Part* cp = child->AddComponent<Part>();
            cp->anchor = group->transform();
            cp->next = previous;
            previous = cp;
        }
    }
    return root;
}

void BM_InstantiateTemplate(benchmark::State& state) {
    engine::Engine engine(engine::EngineOptions{});
    engine::GameObject* bike = MakeTemplate(engine.templates());
    std::vector<engine::GameObject*> copies;
    copies.reserve(256);
    for (auto _ : state) {
        copies.push_back(
            engine.scene().Instantiate(*bike, engine::Vector3{1, 0, 2}, engine::Quaternion::identity()));
        if (copies.size() == 256) {
            // Keep the scene small so that every copy is made into the same conditions.
            state.PauseTiming();
            for (engine::GameObject* c : copies) engine.scene().Destroy(c);
            copies.clear();
            engine.RunFrame();  // the destroys, and the copies' pending starts go with them
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * 50);
    state.counters["objects"] = 50;
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
