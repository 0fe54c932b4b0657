/*
 * Turns a saved telemetry file into an SVG report without running a race: the whole file is read
 * into memory, parsed into a race log and drawn, and a failure at any step returns 2.
 */
#include "app/RaceReportRunner.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "telemetry/SvgReport.h"
#include "telemetry/TelemetryCsv.h"

namespace app {

int WriteReportFromFile(const std::string& telemetryPath, const std::string& svgPath) {
    // Binary mode hands the parser the bytes as they are stored.
    std::ifstream in(telemetryPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "leanline: --report-from: cannot read '%s'\n", telemetryPath.c_str());
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    telemetry::RaceLog log;
    std::string error;
    int skipped = 0;
    if (!telemetry::ReadTelemetryCsv(text.str(), log, error, &skipped)) {
        std::fprintf(stderr, "leanline: --report-from: '%s' is %s\n", telemetryPath.c_str(), error.c_str());
        return 2;
    }
    // Unreadable rows do not stop the report; it is drawn from the rest, and the count warns that
    // it may be incomplete.
    if (skipped > 0)
        std::fprintf(stderr, "leanline: --report-from: %d rows of '%s' could not be read and were left out\n",
                     skipped, telemetryPath.c_str());
    if (!telemetry::WriteSvgReport(log, "Race report", svgPath, error)) {
        std::fprintf(stderr, "leanline: --race-report: %s\n", error.c_str());
        return 2;
    }
    std::printf("race-report: %zu racers from %s drawn into %s\n", log.racers.size(), telemetryPath.c_str(),
                svgPath.c_str());
    return 0;
}

}  // namespace app
