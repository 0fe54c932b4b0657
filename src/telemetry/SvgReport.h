// The race's charts as an SVG picture for a browser: the lap chart (one line per racer), the best
// laps' speed traces and the player's sector times against the best.
#pragma once

#include <string>

#include "telemetry/RaceAnalysis.h"

namespace telemetry {

std::string SvgReport(const RaceAnalysis& analysis, const std::string& title);

// Writes the report of `log` to `path` (a plain file path from the command line). False with a
// reason when the file cannot be written.
bool WriteSvgReport(const RaceLog& log, const std::string& title, const std::string& path,
                    std::string& error);

// The colour of the n-th racer's line (0-based), the player's always the same bright green.
struct ChartColour {
    float r, g, b;
};
ChartColour RacerColour(int index, bool player);

}  // namespace telemetry
