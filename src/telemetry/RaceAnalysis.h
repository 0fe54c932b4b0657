// The charts of a race worked out from its log: a lap chart (every racer's position after each
// lap), the player's best lap and the winner's best lap as speed over the lap's distance, and the
// player's sector times against the best anyone rode. The results screen and the SVG report draw
// the same figures.
#pragma once

#include <string>
#include <vector>

#include "telemetry/RaceLog.h"

namespace telemetry {

struct LapChartLine {
    int racerId = 0;
    std::string name;
    bool player = false;
    // Index 0 is the grid, index k the position after lap k; 0 where the racer has no such lap.
    std::vector<int> positions;
};

struct LapChart {
    int laps = 0;    // laps anyone completed
    int racers = 0;  // the lowest position drawn
    std::vector<LapChartLine> lines;

    // Which line is the racer's (its colour follows), or -1.
    int LineOf(int racerId) const;
};

struct SpeedTrace {
    std::string racer;
    int racerId = 0;
    int lap = 0;        // 0: no completed lap
    float lapTime = 0;  // s
    struct Point {
        float distance;  // m into the lap
        float speed;     // km/h
    };
    std::vector<Point> points;
};

struct SectorTimes {
    std::vector<float> player;  // s, the player's best time in each sector; 0 when not ridden
    std::vector<float> best;    // s, the best anyone rode in each sector
    std::vector<std::string> bestBy;
};

struct RaceAnalysis {
    float lapLength = 0;  // m
    std::string winner;   // empty when nobody completed a lap
    bool hasPlayer = false;
    LapChart lapChart;
    SpeedTrace playerBest;
    SpeedTrace winnerBest;
    SectorTimes sectors;
    std::vector<float> playerLaps;  // s, each completed lap of the player, lap 1 first
    std::vector<float> winnerLaps;  // s, the winner's

    static constexpr int kSectors = kLapSectors;
    // A recorded log keeps of a lap that is not a racer's best only where it crosses the starts of
    // kSectors sectors: with another count the sector times come from the laps it holds whole.
    static RaceAnalysis From(const RaceLog& log, int sectorCount = kSectors);
};

// The time (s since the start) at which the racer reached `distance` into `lap`, between the
// samples either side of it; < 0 when its trace does not reach there.
float TimeAtLapDistance(const RacerLog& racer, int lap, float distance);

}  // namespace telemetry
