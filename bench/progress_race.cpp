// One frame of racer progress for a full grid: 100 racers tracked along a 200-waypoint route and
// ranked, as the progress trackers and the rank manager do it every frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "progress/ProgressTracker.h"
#include "progress/RankManager.h"
#include "progress/Statistics.h"
#include "progress/WaypointCircuit.h"
#include "support/HeadlessWorld.h"

namespace {

void BM_TrackAndRank100Racers(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    testing_support::HeadlessWorld world;
    const int waypoints = 200;
    engine::GameObject* route = world.Create("Route");
    route->SetActive(false);
    auto* circuit = route->AddComponent<WaypointCircuit>();
    for (int k = 0; k < waypoints; ++k) {
        float a = 2 * engine::Mathf::PI * static_cast<float>(k) / static_cast<float>(waypoints);
        engine::GameObject* wp = world.Create("Waypoint", route->transform());
        wp->transform()->SetPosition({1000 * std::cos(a), 0, 700 * std::sin(a)});
        circuit->waypointList.items.emplace_back(wp->transform());
    }
    route->SetActive(true);
    auto* ranks = world.Create("RankManager")->AddComponent<RankManager>();
    std::vector<ProgressTracker*> trackers;
    std::vector<float> along;
    for (int k = 0; k < RankManager::kMaxRacers; ++k) {
        engine::GameObject* r = world.Create("Racer");
        r->AddComponent<Vorn::Statistics>();
        trackers.push_back(r->AddComponent<ProgressTracker>());
        along.push_back(static_cast<float>(k) * 17.0f);
    }
    ranks->RefreshRacerCount();
    const float dt = 1.0f / 60;
    for (auto _ : state) {
        // Racers ride on at different speeds, so the order keeps changing.
        for (size_t k = 0; k < trackers.size(); ++k) {
            along[k] += (30.0f + static_cast<float>(k % 7)) * dt;
            trackers[k]->transform()->SetPosition(circuit->GetRoutePosition(along[k]));
            trackers[k]->Track(dt, 3);
        }
        ranks->SortRanks();
        ranks->SetCarRank();
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_TrackAndRank100Racers)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
