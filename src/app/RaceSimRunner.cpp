#include "app/RaceSimRunner.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "game/RaceSimulation.h"
#include "platform/core/AllocationCounter.h"
#include "platform/core/Core.h"
#include "replay/ReplayManager.h"
#include "telemetry/RaceTelemetry.h"
#include "telemetry/SvgReport.h"

namespace app {

namespace {

// Resident memory now, in MB (0 where it cannot be read).
double ResidentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Bytes the allocator has handed out and not had back, in MB: the heap's share of the resident
// memory, without the pages the allocator keeps for reuse.
double HeapMb() {
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// What the race's telemetry log holds, in MB: it grows with the race by design (the analysis and
// the report read every sample), so a long race's figures show it apart.
double TelemetryMb() {
    const RaceTelemetry* t = RaceTelemetry::instance.get();
    return t ? static_cast<double>(t->log().ByteSize()) / (1024.0 * 1024.0) : 0;
}

// What the replay has recorded, in MB (the simulation records none unless the race asks for it).
double ReplayMb() {
    const ReplayManager* r = ReplayManager::instance.get();
    return r ? static_cast<double>(r->RecordingBytes()) / (1024.0 * 1024.0) : 0;
}

double PeakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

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
    settings.vehicle = o.vehicle;
    settings.timeLimit = o.seconds;
    settings.recordReplay = o.recordReplay;

    // One physics step a frame: the simulation needs no frames in between.
    engine::Engine eng(
        engine::EngineOptions{.headless = true, .headlessDelta = 0.04f, .presentation = false});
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
    // One line a lap, so a long race shows whether memory and speed stay flat.
    double lapCpu = cpu0;
    float lapGame = 0;
    auto onLap = [&](const game::RaceSimLap& lap) {
        double now = CpuSeconds();
        double cpuLap = now - lapCpu;
        double rateLap = cpuLap > 0 ? lap.racers * (lap.gameTime - lapGame) / cpuLap : 0;
        std::printf(
            "race-sim: lap %d at %.0f s: objects=%zu memory=%.1f MB peak=%.1f MB heap=%.1f MB "
            "telemetry=%.1f MB replay=%.1f MB racer_s_per_cpu_s=%lld under_ground=%d not_finite=%d\n",
            lap.lap, lap.gameTime, lap.objects, ResidentMb(), PeakMb(), HeapMb(), TelemetryMb(), ReplayMb(),
            static_cast<long long>(std::llround(rateLap)), lap.underGround, lap.notFinite);
        std::fflush(stdout);
        lapCpu = now;
        lapGame = lap.gameTime;
    };
    game::RaceSimResult result = game::RaceSimulation::Run(eng, settings, onLap);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    double cpu = CpuSeconds() - cpu0;
    RaceTelemetry* recorder = RaceTelemetry::instance.get();

    std::fputs(game::RaceSimulation::FormatStandings(result).c_str(), stdout);
    std::printf("race-sim: track built in %.2f s cpu; peak memory %.0f MB, final %.0f MB\n", setUp, PeakMb(),
                ResidentMb());
    // The race kind may change the field (a time trial or a drift race is one racer alone).
    const int racers = static_cast<int>(result.standings.size());
    double rate = cpu > 0 ? racers * result.simulated / cpu : 0;
    // Heap allocations per physics step from the leader's first lap to the first finish (the steady
    // state), and of those the ones inside the step: the game's FixedUpdate and the physics.
    std::string allocations = "allocs_per_step=n/a";
    if (engine::AllocationCounter::active() && result.steadySteps > 0) {
        const auto per = [&](uint64_t n) {
            return static_cast<double>(n) / static_cast<double>(result.steadySteps);
        };
        char text[160];
        std::snprintf(text, sizeof text,
                      "allocs_per_step=%.3f (fixed_update=%.3f physics=%.3f, %llu allocations in %lld steps)",
                      per(result.steadyAllocations), per(result.steadyFixedUpdateAllocations),
                      per(result.steadyPhysicsAllocations),
                      static_cast<unsigned long long>(result.steadyAllocations),
                      static_cast<long long>(result.steadySteps));
        allocations = text;
    }
    std::printf(
        "race-sim: racers=%d finished=%d laps=%d simulated=%.2f wall=%.2f cpu=%.2f racer_s_per_cpu_s=%lld "
        "%s\n",
        racers, result.finished, result.laps, result.simulated, wall, cpu,
        static_cast<long long>(std::llround(rate)), allocations.c_str());
    int code = 0;
    if (!o.telemetry.empty() && recorder)
        std::printf("race-sim: telemetry written to %s\n", recorder->filePath().c_str());
    if (!o.raceReport.empty()) {
        std::string reportError;
        std::string title = "Race report: " + settings.raceType + ", " + std::to_string(settings.racers) +
                            " racers, " + std::to_string(settings.laps) +
                            (settings.laps == 1 ? " lap" : " laps");
        if (!recorder) {
            std::fprintf(stderr, "leanline: --race-report: this race had no recorder\n");
            code = 1;
        } else if (!telemetry::WriteSvgReport(recorder->log(), title, o.raceReport, reportError)) {
            std::fprintf(stderr, "leanline: --race-report: %s\n", reportError.c_str());
            code = 1;
        } else {
            std::printf("race-sim: report drawn into %s\n", o.raceReport.c_str());
        }
    }
    return code;
}

}  // namespace app
