// Route lookup cost against the number of waypoints: GetRoutePoint (two position queries, each a
// binary search over the cumulative distances) and, for comparison, a walk from the start.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "progress/WaypointCircuit.h"
#include "support/HeadlessWorld.h"

namespace {

// Lays waypoints on an ellipse and times lookups along the route they form. Each benchmark builds
// its own Route before the timed loop, takes the length from the last cumulative distance and
// cycles through the distances that Probes prepared from it. With the same set-up for a given
// waypoint count, the figures differ by the lookup alone.
struct Route {
    testing_support::HeadlessWorld world;
    WaypointCircuit* circuit = nullptr;

    explicit Route(int waypoints) {
        engine::Log::SetQuiet(true);
        engine::GameObject* route = world.Create("Route");
        // Inactive until the waypoint list is full; the benchmarks read the circuit's distances
        // straight after this constructor.
        route->SetActive(false);
        circuit = route->AddComponent<WaypointCircuit>();
        for (int k = 0; k < waypoints; ++k) {
            float a = 2 * engine::Mathf::PI * static_cast<float>(k) / static_cast<float>(waypoints);
            engine::GameObject* wp = world.Create("Waypoint", route->transform());
            wp->transform()->SetPosition({1000 * std::cos(a), 0, 700 * std::sin(a)});
            circuit->waypointList.items.emplace_back(wp->transform());
        }
        route->SetActive(true);
    }
};

// Distances spread over the whole loop, so every segment is looked up.
std::vector<float> Probes(float length) {
    std::vector<float> d(4096);
    // The multiplier is odd, so the remainders take each value from 0 to 4095 once, in scattered
    // order: k = 1 gives 2481, k = 2 gives 866.
    for (size_t k = 0; k < d.size(); ++k)
        d[k] = length * static_cast<float>((k * 2654435761u) % 4096) / 4096.0f;
    return d;
}

void BM_RoutePoint(benchmark::State& state) {
    Route r(static_cast<int>(state.range(0)));
    std::vector<float> probes = Probes(r.circuit->distances.back());
    size_t k = 0;
    for (auto _ : state) {
        // The mask wraps k at the table's end (4096 & 4095 is 0), which needs a power-of-two table
        // size.
        RoutePoint p = r.circuit->GetRoutePoint(probes[k++ & 4095]);
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SegmentSearch(benchmark::State& state) {
    Route r(static_cast<int>(state.range(0)));
    std::vector<float> probes = Probes(r.circuit->distances.back());
    size_t k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(r.circuit->FindSegmentEnd(probes[k++ & 4095]));
    state.SetItemsProcessed(state.iterations());
}

// The walk from the start that the binary search replaces.
void BM_SegmentWalk(benchmark::State& state) {
    Route r(static_cast<int>(state.range(0)));
    const std::vector<float>& distances = r.circuit->distances;
    std::vector<float> probes = Probes(distances.back());
    size_t k = 0;
    for (auto _ : state) {
        float d = probes[k++ & 4095];
        // Ends at the first distance not below d, or at the last index: for 0, 10, 20 and d = 12
        // that is 2.
        size_t point = 0;
        while (point + 1 < distances.size() && distances[point] < d) ++point;
        benchmark::DoNotOptimize(point);
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_RoutePoint)->Arg(10)->Arg(20)->Arg(100)->Arg(200)->Arg(1000)->Arg(2000)->Arg(10000);
BENCHMARK(BM_SegmentSearch)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_SegmentWalk)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK_MAIN();
