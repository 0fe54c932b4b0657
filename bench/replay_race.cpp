// The replay of a 100-racer race on the Coast Circuit: how much memory the recording takes per racer
// and second, and how long a physics step takes while the replay plays at speed 4 (the whole step:
// the replay putting every bike on its frame, the bikes' own step and the physics world), next to
// the replay's own share. LEANLINE_REPLAY_SECONDS sets how long the race records (default 60).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "game/RaceSimulation.h"
#include "platform/core/Core.h"
#include "race/RaceManager.h"
#include "replay/ReplayManager.h"

namespace {

struct RecordedRace {
    std::unique_ptr<engine::Engine> eng;
    ReplayManager* replay = nullptr;
    double seconds = 0;
};

// Records once for every benchmark below.
RecordedRace& Race() {
    static RecordedRace race = [] {
        RecordedRace r;
        engine::Log::SetQuiet(true);
        engine::Random::InitState(5);
        r.eng =
            std::make_unique<engine::Engine>(engine::EngineOptions{.headless = true, .headlessDelta = 0.02f});
        game::RaceSimSettings settings;
        settings.racers = 100;
        settings.laps = 10;
        std::string error;
        if (!game::RaceSimulation::SetUp(*r.eng, settings, error)) std::abort();
        RaceManager::instance->enableReplay = true;
        const char* env = std::getenv("LEANLINE_REPLAY_SECONDS");
        settings.timeLimit = env ? std::strtof(env, nullptr) : 60.0f;
        game::RaceSimulation::Run(*r.eng, settings);
        r.replay = ReplayManager::instance.get();
        r.replay->StopRecording();
        r.seconds = r.replay->TotalFrames * 0.02;
        return r;
    }();
    return race;
}

void BM_RecordingSize(benchmark::State& state) {
    RecordedRace& r = Race();
    for (auto _ : state) benchmark::DoNotOptimize(r.replay->RecordingBytes());
    const double racers = static_cast<double>(r.replay->racers.size());
    const double bytes = static_cast<double>(r.replay->RecordingBytes());
    state.counters["racers"] = racers;
    state.counters["recorded_s"] = r.seconds;
    state.counters["MB"] = bytes / 1e6;
    state.counters["B_per_racer_s"] = bytes / (racers * r.seconds);
    // Whole records, one frame and one chassis rotation per racer and step, as plain lists keep them.
    state.counters["whole_B_per_racer_s"] = (sizeof(VehicleState) + sizeof(MotorbikeChassisState)) / 0.02;
}

// A frame here is one physics step (the delta is the step): the replay putting every bike on its
// frame, the bikes' own step and the physics world, plus the frame's other work.
void BM_FramePlayingAtSpeed4(benchmark::State& state) {
    RecordedRace& r = Race();
    r.replay->replayState = ReplayManager::ReplayState::Playing;
    r.replay->PlaybackSpeed = 4;
    for (auto _ : state) r.eng->RunFrame();
}

// The replay's own share of a step: reading and applying 100 racers' frames.
void BM_ReplayStepAtSpeed4(benchmark::State& state) {
    RecordedRace& r = Race();
    r.replay->replayState = ReplayManager::ReplayState::Playing;
    r.replay->PlaybackSpeed = 4;
    for (auto _ : state) r.replay->FixedUpdate();
}

}  // namespace

BENCHMARK(BM_RecordingSize)->Iterations(1);
BENCHMARK(BM_FramePlayingAtSpeed4)->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_ReplayStepAtSpeed4)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK_MAIN();
