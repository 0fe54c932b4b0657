#include "app/RaceSimRunner.h"

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "game/RaceSimulation.h"
#include "platform/core/Core.h"

namespace app {

namespace {

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int RunRaceSimulation(const RunOptions& o) {
    game::RaceSimSettings settings;
    settings.racers = o.racers;
    settings.laps = o.laps;
    settings.raceType = o.raceType;
    settings.difficulty = o.difficulty;
    settings.track = o.track;
    settings.timeLimit = o.seconds;

    // One physics step a frame: the simulation needs no frames in between.
    engine::Engine eng(engine::EngineOptions{.headless = true, .headlessDelta = 0.04f});
    std::string error;
    double setUp0 = CpuSeconds();
    if (!game::RaceSimulation::SetUp(eng, settings, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    double setUp = CpuSeconds() - setUp0;
    // The figures are of the race itself, from the grid to the flag; building the track is reported
    // on its own line.
    auto wall0 = std::chrono::steady_clock::now();
    double cpu0 = CpuSeconds();
    game::RaceSimResult result = game::RaceSimulation::Run(eng, settings);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    double cpu = CpuSeconds() - cpu0;

    std::fputs(game::RaceSimulation::FormatStandings(result).c_str(), stdout);
    long peakKb = 0;
    {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        peakKb = u.ru_maxrss;
    }
    std::printf("race-sim: track built in %.2f s cpu; peak memory %.0f MB\n", setUp, peakKb / 1024.0);
    double rate = cpu > 0 ? settings.racers * result.simulated / cpu : 0;
    std::printf(
        "race-sim: racers=%d finished=%d laps=%d simulated=%.2f wall=%.2f cpu=%.2f racer_s_per_cpu_s=%lld\n",
        settings.racers, result.finished, settings.laps, result.simulated, wall, cpu,
        static_cast<long long>(std::llround(rate)));
    return 0;
}

}  // namespace app
