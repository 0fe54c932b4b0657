/*
 * Turns a race log into the figures for the charts, reading the log without changing it.
 * RaceAnalysis::From runs the steps: it builds the lap chart, picks the player and the winner,
 * extracts the best lap of each as a speed trace, and last compares sector times over all racers.
 * Laps count from 1, so their times sit at index lap - 1. Times that cannot be found are passed
 * between the helpers as negative values, while 0 in the finished figures means there is none.
 */
#include "telemetry/RaceAnalysis.h"

#include <algorithm>
#include <limits>

namespace telemetry {

namespace {

constexpr float kKmhPerMps = 3.6f;

struct Crossing {
    const RacerLog* racer;
    float time;
    int rank;
};

// Positions come from the order of the Lap marks' times, not from the rank stored in them. If
// racers A and B complete lap 2 at 121.4 s and 120.9 s, B gets position 1 and A gets 2.
LapChart BuildLapChart(const RaceLog& log) {
    LapChart chart;
    chart.racers = static_cast<int>(log.racers.size());
    for (const RacerLog& r : log.racers)
        chart.laps = std::max(chart.laps, static_cast<int>(r.LapTimes().size()));
    for (const RacerLog& r : log.racers) {
        LapChartLine line;
        line.racerId = r.id;
        line.name = r.name;
        line.player = r.player;
        // One slot more than the laps, because slot 0 is the grid. Slots left at 0 mark laps this
        // racer did not complete.
        line.positions.assign(static_cast<size_t>(chart.laps) + 1, 0);
        // The grid: the position the racer started from (its id when the start told none).
        line.positions[0] = r.id;
        for (const RaceMark& m : r.marks)
            if (m.kind == RowKind::Start && m.rank > 0) line.positions[0] = m.rank;
        chart.lines.push_back(std::move(line));
    }
    // After lap k, racers stand in the order they completed it.
    for (int k = 1; k <= chart.laps; ++k) {
        std::vector<std::pair<size_t, Crossing>> crossed;
        for (size_t i = 0; i < log.racers.size(); ++i)
            for (const RaceMark& m : log.racers[i].marks)
                if (m.kind == RowKind::Lap && m.number == k)
                    crossed.push_back({i, {&log.racers[i], m.time, m.rank}});
        // A stable sort keeps racers with equal times in log order, so the chart comes out the
        // same on each run.
        std::stable_sort(crossed.begin(), crossed.end(),
                         [](const auto& a, const auto& b) { return a.second.time < b.second.time; });
        for (size_t p = 0; p < crossed.size(); ++p)
            chart.lines[crossed[p].first].positions[static_cast<size_t>(k)] = static_cast<int>(p) + 1;
    }
    return chart;
}

// Tries the most final evidence first: a Result of 1, then a Finish mark with place 1, then the
// laps completed so far. The pointer refers into the log and is null when none of these exist.
const RacerLog* FindWinner(const RaceLog& log) {
    for (const RacerLog& r : log.racers)
        if (r.FinalPosition() == 1) return &r;
    for (const RacerLog& r : log.racers)
        for (const RaceMark& m : r.marks)
            if (m.kind == RowKind::Finish && m.number == 1) return &r;
    // Still racing: whoever has ridden the most laps, first over the line on the last of them.
    const RacerLog* best = nullptr;
    int bestLaps = 0;
    float bestTime = 0;
    for (const RacerLog& r : log.racers)
        for (const RaceMark& m : r.marks) {
            if (m.kind != RowKind::Lap) continue;
            // More laps win, and the earlier time decides between equal laps. On an exact tie the
            // racer earlier in the log stays.
            if (m.number > bestLaps || (m.number == bestLaps && m.time < bestTime)) {
                best = &r;
                bestLaps = m.number;
                bestTime = m.time;
            }
        }
    return best;
}

SpeedTrace BestLapTrace(const RacerLog& racer, float lapLength) {
    SpeedTrace t;
    t.racer = racer.name;
    t.racerId = racer.id;
    t.lap = racer.BestLap();
    if (t.lap == 0) return t;
    // The index is in range because BestLap returns the number of a Lap mark, and LapTimes grows
    // to hold every such number.
    t.lapTime = racer.LapTimes()[static_cast<size_t>(t.lap - 1)];
    // Samples before the line or beyond the lap's length are left out. With no known length only
    // the lower limit applies.
    for (const TracePoint& p : racer.trace)
        if (p.lap == t.lap && p.lapDistance >= 0 && (lapLength <= 0 || p.lapDistance <= lapLength))
            t.points.push_back({p.lapDistance, p.speed * kKmhPerMps});
    return t;
}

// The start and end times of each completed lap: the previous lap's mark (or the first crossing of
// the line for lap 1) and the lap's own mark.
float LapStart(const RacerLog& racer, int lap) {
    if (lap > 1) {
        for (const RaceMark& m : racer.marks)
            if (m.kind == RowKind::Lap && m.number == lap - 1) return m.time;
        return -1;
    }
    return TimeAtLapDistance(racer, 1, 0);
}

float LapEnd(const RacerLog& racer, int lap) {
    for (const RaceMark& m : racer.marks)
        if (m.kind == RowKind::Lap && m.number == lap) return m.time;
    return -1;
}

// Each lap is cut at count + 1 times, and a sector's time is the difference of two neighbours. For
// a 3000 m lap in three sectors these are the lap's start, the times at 1000 m and 2000 m, and its
// end. Every sector keeps its own best, so the bests may come from different laps and racers.
SectorTimes BuildSectors(const RaceLog& log, int count) {
    SectorTimes s;
    s.player.assign(static_cast<size_t>(count), 0);
    s.best.assign(static_cast<size_t>(count), 0);
    s.bestBy.assign(static_cast<size_t>(count), "");
    if (log.lapLength <= 0 || count < 1) return s;
    for (const RacerLog& r : log.racers) {
        const int laps = static_cast<int>(r.LapTimes().size());
        for (int lap = 1; lap <= laps; ++lap) {
            std::vector<float> at(static_cast<size_t>(count) + 1);
            at[0] = LapStart(r, lap);
            at[static_cast<size_t>(count)] = LapEnd(r, lap);
            for (int j = 1; j < count; ++j)
                at[static_cast<size_t>(j)] = TimeAtLapDistance(r, lap, SectorStart(log.lapLength, j, count));
            for (int j = 0; j < count; ++j) {
                const float a = at[static_cast<size_t>(j)], b = at[static_cast<size_t>(j) + 1];
                // A missing boundary drops only the sectors touching it; the rest of the lap still
                // counts. Requiring b > a also keeps every time above 0, which lets 0 below mean
                // no time yet.
                if (a < 0 || b < 0 || b <= a) continue;
                const float t = b - a;
                const size_t k = static_cast<size_t>(j);
                if (s.best[k] == 0 || t < s.best[k]) {
                    s.best[k] = t;
                    s.bestBy[k] = r.name;
                }
                if (r.player && (s.player[k] == 0 || t < s.player[k])) s.player[k] = t;
            }
        }
    }
    return s;
}

}  // namespace

int LapChart::LineOf(int racerId) const {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].racerId == racerId) return static_cast<int>(i);
    return -1;
}

// Looks for the lap's first sample at or past the distance and interpolates from the one before.
// With samples at 990 m, 40.0 s and 1010 m, 40.4 s, a distance of 1000 m gives 40.2 s.
// RacerLog::ThinLap keeps just such pairs at the default sector starts, so the two searches must
// agree.
float TimeAtLapDistance(const RacerLog& racer, int lap, float distance) {
    const TracePoint* prev = nullptr;
    for (const TracePoint& p : racer.trace) {
        if (p.lap != lap) {
            // The walk ends at the first sample of a later lap, so the trace has to be in lap
            // order.
            if (p.lap > lap) break;
            continue;
        }
        if (p.lapDistance >= distance) {
            // Without an earlier sample there is nothing to interpolate from, so only an exact hit
            // has a time.
            if (!prev) return p.lapDistance == distance ? p.time : -1;
            const float span = p.lapDistance - prev->lapDistance;
            const float f = span > 0 ? (distance - prev->lapDistance) / span : 1;
            return prev->time + (p.time - prev->time) * f;
        }
        prev = &p;
    }
    return -1;
}

RaceAnalysis RaceAnalysis::From(const RaceLog& log, int sectorCount) {
    RaceAnalysis a;
    a.lapLength = log.lapLength;
    a.lapChart = BuildLapChart(log);
    const RacerLog* player = log.Player();
    a.hasPlayer = player != nullptr;
    if (player) {
        a.playerBest = BestLapTrace(*player, log.lapLength);
        a.playerLaps = player->LapTimes();
    }
    // The winner may be the player, in which case both sets of figures hold the same lap.
    if (const RacerLog* winner = FindWinner(log)) {
        a.winner = winner->name;
        a.winnerBest = BestLapTrace(*winner, log.lapLength);
        a.winnerLaps = winner->LapTimes();
    }
    a.sectors = BuildSectors(log, sectorCount);
    return a;
}

}  // namespace telemetry
