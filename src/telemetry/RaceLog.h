// Telemetry: what happened in a race, kept as data. While a race runs the recorder (RaceTelemetry)
// samples every racer ten times a second and hears the race's events; it keeps the compact log
// below for the results screen's analysis and, when the command line asks, writes every row to a
// CSV file. The analysis (RaceAnalysis) and the SVG report read the same log, whether it was just
// recorded or read back from a file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace telemetry {

// What a row of the telemetry is: a periodic sample, or one of the race's events.
enum class RowKind { Sample, Start, Lap, Checkpoint, Knockout, Finish, Respawn, Collision, Result };

// The CSV name of a row kind ("sample", "lap", ...), and back; false for an unknown name.
const char* RowKindName(RowKind kind);
bool RowKindFromName(const std::string& name, RowKind& kind);

// One periodic sample of one racer, as much as the analysis needs. Sixteen bytes: a long race keeps
// a few thousand of them a racer.
struct TracePoint {
    float time = 0;  // s since the start
    float lapDistance =
        0;             // m along the route since the racer's current lap began (may dip below 0 on the grid)
    float speed = 0;   // m/s
    int16_t lap = 0;   // the lap the racer is on, from 1
    int16_t rank = 0;  // position, from 1

    TracePoint() = default;
    // Laps and positions beyond the short range (only a damaged file has them) stop at its ends.
    TracePoint(float time, float lapDistance, float speed, int lap, int rank)
        : time(time), lapDistance(lapDistance), speed(speed), lap(Short(lap)), rank(Short(rank)) {}

  private:
    static int16_t Short(int v) {
        return static_cast<int16_t>(std::clamp(v, int{INT16_MIN}, int{INT16_MAX}));
    }
};

// One event of one racer.
struct RaceMark {
    RowKind kind = RowKind::Start;
    float time = 0;  // s since the start
    int lap = 0;     // the lap the racer is on after the event
    int rank = 0;
    float value = 0;  // as in RaceEvent; Start: 1 for the player; Result: total time (s)
    int number = 0;   // Lap: the lap completed; Finish: place over the line; Result: final position
    std::string detail;
};

// The analysis times a lap in this many sectors of equal length; sector j starts `SectorStart` metres
// into the lap (sector 0 at the line).
constexpr int kLapSectors = 3;
inline float SectorStart(float lapLength, int sector, int sectors = kLapSectors) {
    return lapLength * static_cast<float>(sector) / static_cast<float>(sectors);
}

struct RacerLog {
    int id = 0;  // 1-based, in the order the racers were found at the start
    std::string name;
    std::string vehicle;
    bool player = false;
    // Whole only for the best lap completed so far (from the line to the line) and the laps not yet
    // completed: of every other completed lap just the samples either side of each sector's start
    // are kept, which is all the analysis reads of such a lap (its sector times), so a long race's
    // log stays the size of about two laps a racer (see KeepBestLapWhole). Thinned in place: once
    // the array has room for that (the recorder reserves it), recording allocates no more.
    std::vector<TracePoint> trace;
    std::vector<RaceMark> marks;

    // The lap times by lap number (index 0 is lap 1); laps never completed are missing at the end.
    std::vector<float> LapTimes() const;
    // The racer's fastest completed lap (the first of equal ones), from 1; 0 when none has a time.
    int BestLap() const;
    // Called after each Lap mark: thins every completed lap but the best (see `trace`). Needs the
    // route's length; without it (0) nothing is thinned yet and a later call catches up.
    void KeepBestLapWhole(float lapLength);
    // The final position from a Result mark, else 0.
    int FinalPosition() const;

  private:
    // How many laps are completed (as LapTimes().size()) and the best of them (as BestLap()).
    void CompletedLaps(size_t& completed, int& best) const;
    // Keeps of a completed lap what the analysis reads: where it crosses each sector's start and,
    // when `whole`, every sample from the line to the line.
    void ThinLap(int lap, float lapLength, bool whole);
    int wholeLap_ = 0;         // the completed lap kept whole
    size_t lapsLookedAt_ = 0;  // completed laps KeepBestLapWhole has already dealt with
};

struct RaceLog {
    float lapLength = 0;  // m, the route's length
    std::vector<RacerLog> racers;

    const RacerLog* Player() const;
    RacerLog* Find(int id);
    // Heap bytes the log holds (what its containers have reserved), for the memory figures of
    // long races: about 16.5 bytes a sample, so some 165 bytes a racer-second over the two laps a
    // racer keeps whole.
    size_t ByteSize() const;
};

}  // namespace telemetry
