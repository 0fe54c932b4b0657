#include <gtest/gtest.h>

#include <algorithm>

#include "telemetry/RaceAnalysis.h"
#include "telemetry/SampleRaceLog.h"
#include "telemetry/TelemetryCsv.h"

namespace {

using telemetry::RaceAnalysis;
using telemetry::RaceLog;
using telemetry::RaceMark;
using telemetry::RacerLog;
using telemetry::RowKind;

RaceMark Mark(RowKind kind, float time, int number, float value = 0, int rank = 0) {
    RaceMark m;
    m.kind = kind;
    m.time = time;
    m.number = number;
    m.value = value;
    m.rank = rank;
    return m;
}

void Points(RacerLog& r, int lap, std::initializer_list<std::pair<float, float>> distanceTime, float speed) {
    for (auto [d, t] : distanceTime) r.trace.push_back({t, d, speed, lap, 0});
}

// Three racers on a 300 m lap, two laps. A (the player) starts third, B first, C second.
// Lap 1 is completed by C, B, A in that order; lap 2 by B, then A; C never completes lap 2.
RaceLog ThreeRacers(bool withResults) {
    RaceLog log;
    log.lapLength = 300;
    RacerLog a, b, c;
    a.id = 1, a.name = "A", a.player = true;
    b.id = 2, b.name = "B";
    c.id = 3, c.name = "C";
    a.marks = {Mark(RowKind::Start, 0, 0, 1, 3), Mark(RowKind::Lap, 31, 1, 31),
               Mark(RowKind::Lap, 58.5f, 2, 27.5f), Mark(RowKind::Finish, 58.5f, 2)};
    b.marks = {Mark(RowKind::Start, 0, 0, 0, 1), Mark(RowKind::Lap, 30, 1, 30), Mark(RowKind::Lap, 58, 2, 28),
               Mark(RowKind::Finish, 58, 1)};
    c.marks = {Mark(RowKind::Start, 0, 0, 0, 2), Mark(RowKind::Lap, 29, 1, 29),
               Mark(RowKind::Knockout, 40, 0)};
    if (withResults) {
        b.marks.push_back(Mark(RowKind::Result, 60, 1));
        a.marks.push_back(Mark(RowKind::Result, 60, 2));
        c.marks.push_back(Mark(RowKind::Result, 60, 3));
    } else {
        a.marks.pop_back();
        b.marks.pop_back();
    }
    // A's first lap starts on the grid behind the line (it crosses 0 at t = 2); sectors 10, 10, 9.
    Points(a, 1, {{-20, 0}, {10, 3}, {100, 12}, {200, 22}, {290, 30.5f}}, 15);
    // A's second lap: sectors 10, 8, 9.5.
    Points(a, 2, {{0, 31}, {50, 36}, {100, 41}, {150, 45}, {200, 49}, {250, 53.75f}, {300, 58.5f}}, 20);
    // B's second lap at one steady pace (28 s), sampled off the sector lines.
    for (float d = 0; d <= 300; d += 35) b.trace.push_back({30 + 28 * d / 300, d, 300.0f / 28, 2, 0});
    log.racers = {a, b, c};
    return log;
}

TEST(RaceAnalysis, LapChartPutsRacersInTheOrderTheyCompletedEachLap) {
    RaceAnalysis an = RaceAnalysis::From(ThreeRacers(true));
    const auto& chart = an.lapChart;
    EXPECT_EQ(chart.laps, 2);
    EXPECT_EQ(chart.racers, 3);
    ASSERT_EQ(chart.lines.size(), 3u);
    // grid, after lap 1, after lap 2 (0: never completed it)
    EXPECT_EQ(chart.lines[0].positions, (std::vector<int>{3, 3, 2}));
    EXPECT_EQ(chart.lines[1].positions, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(chart.lines[2].positions, (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(chart.lines[0].player);
}

TEST(RaceAnalysis, BestLapsAreTheFastestCompletedLapsOfThePlayerAndTheWinner) {
    for (bool results : {true, false}) {
        // Without final results the winner is whoever leads on laps, first over the line.
        RaceAnalysis an = RaceAnalysis::From(ThreeRacers(results));
        EXPECT_EQ(an.winner, "B") << results;
        EXPECT_TRUE(an.hasPlayer);
        EXPECT_EQ(an.playerBest.racer, "A");
        EXPECT_EQ(an.playerBest.lap, 2);
        EXPECT_FLOAT_EQ(an.playerBest.lapTime, 27.5f);
        ASSERT_EQ(an.playerBest.points.size(), 7u);
        EXPECT_FLOAT_EQ(an.playerBest.points.front().distance, 0);
        EXPECT_FLOAT_EQ(an.playerBest.points.back().distance, 300);
        EXPECT_FLOAT_EQ(an.playerBest.points[3].speed, 72);  // 20 m/s in km/h
        EXPECT_EQ(an.winnerBest.racer, "B");
        EXPECT_EQ(an.winnerBest.lap, 2);
        EXPECT_FLOAT_EQ(an.winnerBest.lapTime, 28);
        EXPECT_EQ(an.playerLaps, (std::vector<float>{31, 27.5f}));
        EXPECT_EQ(an.winnerLaps, (std::vector<float>{30, 28}));
    }
}

TEST(RaceAnalysis, SectorTimesComeFromWhereTheTraceCrossesTheSectorLines) {
    RaceAnalysis an = RaceAnalysis::From(ThreeRacers(true));
    const auto& s = an.sectors;
    ASSERT_EQ(s.player.size(), 3u);
    // The player's best of each sector over both laps: 10 (either), 8 (lap 2), 9 (lap 1).
    EXPECT_NEAR(s.player[0], 10, 1e-3);
    EXPECT_NEAR(s.player[1], 8, 1e-3);
    EXPECT_NEAR(s.player[2], 9, 1e-3);
    // B's steady lap gives 28 / 3 a sector, between its samples: best in sector 1 only.
    EXPECT_NEAR(s.best[0], 28.0f / 3, 1e-3);
    EXPECT_EQ(s.bestBy[0], "B");
    EXPECT_NEAR(s.best[1], 8, 1e-3);
    EXPECT_EQ(s.bestBy[1], "A");
    EXPECT_NEAR(s.best[2], 9, 1e-3);
    EXPECT_EQ(s.bestBy[2], "A");
}

TEST(RaceAnalysis, ARaceWithoutThePlayerOrWithoutLapsStillGivesEmptyFigures) {
    RaceLog noPlayer = ThreeRacers(true);
    noPlayer.racers[0].player = false;
    RaceAnalysis an = RaceAnalysis::From(noPlayer);
    EXPECT_FALSE(an.hasPlayer);
    EXPECT_EQ(an.playerBest.lap, 0);
    for (float t : an.sectors.player) EXPECT_EQ(t, 0);

    RaceLog empty;
    empty.lapLength = 300;
    empty.racers.resize(2);
    empty.racers[0].id = 1;
    empty.racers[1].id = 2;
    RaceAnalysis none = RaceAnalysis::From(empty);
    EXPECT_EQ(none.lapChart.laps, 0);
    EXPECT_TRUE(none.winner.empty());
    EXPECT_TRUE(none.winnerBest.points.empty());
    EXPECT_EQ(none.lapChart.lines[1].positions, (std::vector<int>{2}));  // grid place falls back to the id
}

TEST(RaceAnalysis, TimeAtLapDistanceInterpolatesWithinOneLapOnly) {
    RaceLog log = ThreeRacers(true);
    const RacerLog& a = log.racers[0];
    EXPECT_NEAR(telemetry::TimeAtLapDistance(a, 1, 0), 2, 1e-4);     // crossing the line from the grid
    EXPECT_NEAR(telemetry::TimeAtLapDistance(a, 2, 125), 43, 1e-4);  // half way from 100 (41) to 150 (45)
    EXPECT_LT(telemetry::TimeAtLapDistance(a, 1, 295), 0);           // lap 1's samples end at 290
    EXPECT_LT(telemetry::TimeAtLapDistance(a, 3, 10), 0);
}

// The log as the recorder keeps it: the same racers' rows handed over one by one, each racer's in
// the order they happened (an event before a sample of the same moment).
RaceLog RecordedRowByRow(const RaceLog& whole) {
    RaceLog log;
    log.lapLength = whole.lapLength;
    for (const RacerLog& r : whole.racers) {
        size_t mark = 0;
        auto emitMarksUntil = [&](float time) {
            for (; mark < r.marks.size() && r.marks[mark].time <= time; ++mark) {
                const RaceMark& m = r.marks[mark];
                telemetry::TelemetryRow row;
                row.time = m.time, row.racerId = r.id, row.racer = r.name, row.kind = m.kind;
                row.lap = m.lap, row.rank = m.rank, row.value = m.value, row.number = m.number;
                row.detail = m.detail;
                telemetry::AddRowToLog(log, row);
            }
        };
        for (const telemetry::TracePoint& p : r.trace) {
            emitMarksUntil(p.time);
            telemetry::TelemetryRow row;
            row.time = p.time, row.racerId = r.id, row.racer = r.name, row.kind = RowKind::Sample;
            row.lapDistance = p.lapDistance, row.speed = p.speed, row.lap = p.lap, row.rank = p.rank;
            row.distance = p.lapDistance + static_cast<float>(p.lap - 1) * whole.lapLength;
            telemetry::AddRowToLog(log, row);
        }
        emitMarksUntil(1e9f);
    }
    return log;
}

void ExpectSameTrace(const telemetry::SpeedTrace& a, const telemetry::SpeedTrace& b) {
    EXPECT_EQ(a.racer, b.racer);
    EXPECT_EQ(a.lap, b.lap);
    EXPECT_EQ(a.lapTime, b.lapTime);
    ASSERT_EQ(a.points.size(), b.points.size()) << a.racer;
    for (size_t i = 0; i < a.points.size(); ++i) {
        EXPECT_EQ(a.points[i].distance, b.points[i].distance);
        EXPECT_EQ(a.points[i].speed, b.points[i].speed);
    }
}

TEST(RaceAnalysis, ALongRaceKeepsTwoLapsARacerWholeAndTheSameFigures) {
    // Eight laps in which every racer's fastest lap falls somewhere else, each starting behind the line.
    const std::vector<std::string> names = {"You", "Ana", "Ben", "Cleo", "Dan", "Eve"};
    const int laps = 8;
    RaceLog whole = testing_support::SampleRaceLog(names, laps);
    for (RacerLog& r : whole.racers)
        r.trace.insert(r.trace.begin(), {{0, -25, 0, 1, 1}, {0.5f, -15, 5, 1, 1}});
    const RaceLog kept = RecordedRowByRow(whole);

    const RaceAnalysis expected = RaceAnalysis::From(whole);
    const RaceAnalysis got = RaceAnalysis::From(kept);
    ASSERT_GT(expected.playerBest.points.size(), 10u);
    ExpectSameTrace(got.playerBest, expected.playerBest);
    ExpectSameTrace(got.winnerBest, expected.winnerBest);
    EXPECT_EQ(got.winner, expected.winner);
    EXPECT_EQ(got.playerLaps, expected.playerLaps);
    EXPECT_EQ(got.winnerLaps, expected.winnerLaps);
    ASSERT_EQ(got.lapChart.lines.size(), expected.lapChart.lines.size());
    for (size_t i = 0; i < got.lapChart.lines.size(); ++i)
        EXPECT_EQ(got.lapChart.lines[i].positions, expected.lapChart.lines[i].positions);
    EXPECT_EQ(got.sectors.player, expected.sectors.player);
    EXPECT_EQ(got.sectors.best, expected.sectors.best);
    EXPECT_EQ(got.sectors.bestBy, expected.sectors.bestBy);
    for (float t : got.sectors.best) EXPECT_GT(t, 0);

    // What is kept: the best lap whole from the line on (and the grid's last sample before it), of
    // each other lap the two samples either side of every sector's start (one where the lap's first
    // sample is on the line).
    for (size_t i = 0; i < kept.racers.size(); ++i) {
        const RacerLog& r = kept.racers[i];
        const int best = r.BestLap();
        ASSERT_GT(best, 0) << r.name;
        for (int lap = 1; lap <= laps; ++lap) {
            const auto count = [lap](const RacerLog& log, float from) {
                return std::count_if(log.trace.begin(), log.trace.end(),
                                     [lap, from](const telemetry::TracePoint& p) {
                                         return p.lap == lap && p.lapDistance >= from;
                                     });
            };
            if (lap == best) {
                EXPECT_EQ(count(r, 0), count(whole.racers[i], 0)) << r.name << " lap " << lap;
                EXPECT_EQ(count(r, -1e9f), count(r, 0) + (lap == 1 ? 1 : 0)) << r.name << " lap " << lap;
            } else {
                EXPECT_LE(count(r, -1e9f), 2 * telemetry::kLapSectors) << r.name << " lap " << lap;
            }
        }
    }
}

}  // namespace
