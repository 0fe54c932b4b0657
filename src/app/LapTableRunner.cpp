/*
 * Prints a table of bikes against tracks. A first pass measures each chosen bike and keeps the
 * figures by name; a second pass feeds them, with each track's description, into the ideal lap
 * calculation. When the AI's laps are wanted too, it also runs headless races and sets their best
 * laps beside the ideal. Rows go to stdout as they are ready, so an error part of the way through
 * leaves the earlier rows printed.
 */
#include "app/LapTableRunner.h"

#include <cstdio>
#include <map>

#include "game/BikeDyno.h"
#include "game/IdealLap.h"
#include "game/RaceSimulation.h"
#include "platform/core/Core.h"
#include "race/RaceManager.h"
#include "track/TrackCatalog.h"
#include "track/TrackDescription.h"
#include "vehicle/BikeBuilder.h"

namespace app {

namespace {

// Passed on as the race's difficulty setting and printed as they stand; their order is the order
// of the rows.
const char* const kDifficulties[] = {"Easy", "Medium", "Hard"};

// A field race's racers: enough for the grid to be a pack.
constexpr int kFieldRacers = 6;

// A race of the AI alone or in a field, with the racer of `bike` when given.
game::RaceSimResult Race(const std::string& track, const std::string& bike, const char* difficulty,
                         int racers, int laps, std::string& error) {
    // Every call builds its own engine, which is gone when the race returns, so no scene is
    // carried from one race to the next. A failed set-up gives back an empty result, which a
    // caller can tell by its empty standings.
    game::RaceSimSettings settings;
    settings.racers = racers;
    settings.laps = laps;
    settings.track = track;
    settings.vehicle = bike;
    settings.difficulty = difficulty;
    engine::Engine eng(engine::EngineOptions{.headless = true, .headlessDelta = 0.04f});
    if (!game::RaceSimulation::SetUp(eng, settings, error)) return {};
    return game::RaceSimulation::Run(eng, settings);
}

}  // namespace

// Uses the bike, track and lap count of the command line but not its racers or difficulty, since
// the table sets those itself. Returns 2 when a name matches nothing or a bench run, a track or a
// solo race fails.
int RunLapTable(const RunOptions& o) {
    std::vector<std::string> bikes;
    // An empty name takes every bike; otherwise the match is exact, so a misspelt name leaves the
    // list empty and ends the run below.
    for (const BikeVariant& v : BikeVariants())
        if (o.vehicle.empty() || o.vehicle == v.name) bikes.push_back(v.name);
    if (bikes.empty()) {
        std::fprintf(stderr, "leanline: no bike named '%s'\n", o.vehicle.c_str());
        return 2;
    }
    std::vector<std::string> tracks;
    for (const game::TrackEntry& t : game::TrackCatalog::List())
        if (o.track.empty() || o.track == t.scene) tracks.push_back(t.scene);
    if (tracks.empty()) {
        std::fprintf(stderr, "leanline: no track named '%s'\n", o.track.c_str());
        return 2;
    }

    std::map<std::string, game::BikePerformance> bench;
    std::printf("bike      top      0-100     braking at 100  on grass  gravel stop from 100\n");
    for (const std::string& name : bikes) {
        engine::Engine eng(engine::EngineOptions{.headless = true, .headlessDelta = 0.02f});
        std::string error;
        // The reference points into the map, so the measurement is stored where the ideal laps
        // read it later.
        game::BikePerformance& p = bench[name];
        if (!game::MeasureBike(eng, name, p, error)) {
            std::fprintf(stderr, "leanline: %s\n", error.c_str());
            return 2;
        }
        // displayFactor turns the simulation's speed into the one shown, and dividing by it goes
        // back. With a factor of 2, a top speed of 60 prints as 120, and braking at a shown 100 is
        // looked up at 50.
        std::printf("%-8s  %3.0f MPH  %5.2f s   %5.1f m/s2      %3.0f MPH   %4.1f m\n", name.c_str(),
                    p.topSpeed * p.displayFactor, p.zeroToHundred, p.BrakingAt(100 / p.displayFactor),
                    p.grassTopSpeed, p.gravelStop);
    }

    for (const std::string& track : tracks) {
        game::TrackDescription description;
        std::string error;
        if (!game::LoadTrackDescription(track, description, error)) {
            std::fprintf(stderr, "leanline: %s\n", error.c_str());
            return 2;
        }
        std::printf("\n%s (%s)\n", description.name.c_str(), track.c_str());
        std::printf(
            o.lapTable
                ? "bike      ideal lap  difficulty  best lap  vs ideal  top speed (no nitro)  respawns\n"
                : "bike      ideal lap  length   slowest  fastest\n");
        for (const std::string& name : bikes) {
            const game::BikePerformance& p = bench[name];
            const game::IdealLap ideal = game::ComputeIdealLap(description, p);
            const std::string idealText = RaceManager::FormatTime(ideal.time);
            // Without the AI's laps one row a bike is enough, and no race is run.
            if (!o.lapTable) {
                std::printf("%-8s  %-9s  %4.0f m   %3.0f MPH  %3.0f MPH\n", name.c_str(), idealText.c_str(),
                            ideal.length, ideal.minSpeed * p.displayFactor, ideal.topSpeed * p.displayFactor);
                continue;
            }
            for (const char* difficulty : kDifficulties) {
                // One racer alone, so no other rider can hold it up and the lap compares fairly
                // with the ideal.
                game::RaceSimResult result = Race(track, name, difficulty, 1, o.laps, error);
                if (result.standings.empty()) {
                    std::fprintf(stderr, "leanline: %s\n", error.c_str());
                    return 2;
                }
                const game::RacerResult& r = result.standings.front();
                // A top speed of zero would divide by zero in the percentages below.
                const float top = r.vehicleTopSpeed > 0 ? r.vehicleTopSpeed : 1;
                // The gap is relative to the ideal: a best lap of 84 s against 80 s gives 84 / 80
                // - 1, printed as +5.0 %. A racer with no timed lap shows "-" and a gap of zero.
                std::printf("%-8s  %-9s  %-10s  %-8s  %+6.1f %%  %5.1f %% (%5.1f %%)     %d\n", name.c_str(),
                            idealText.c_str(), difficulty,
                            r.bestLap > 0 ? RaceManager::FormatTime(r.bestLap).c_str() : "-",
                            r.bestLap > 0 ? 100 * (r.bestLap / ideal.time - 1) : 0.0f, 100 * r.topSpeed / top,
                            100 * r.topSpeedWithoutNitro / top, r.respawns);
                // Each row costs a whole race, so it is pushed out at once even when stdout is a
                // pipe or a file.
                std::fflush(stdout);
            }
        }
        // The field has no chosen bike, so it is left out when the table was narrowed to one.
        if (!o.lapTable || !o.vehicle.empty()) continue;
        // The field as the race sets it up, every rider at the same difficulty.
        for (const char* difficulty : kDifficulties) {
            game::RaceSimResult result = Race(track, "", difficulty, kFieldRacers, o.laps, error);
            int respawns = 0;
            for (const auto& r : result.standings) respawns += r.respawns;
            std::printf("field of %d, %-6s: %d of %d finished, %d respawns\n", kFieldRacers, difficulty,
                        result.finished, static_cast<int>(result.standings.size()), respawns);
            std::fflush(stdout);
        }
    }
    return 0;
}

}  // namespace app
