// `leanline --report-from FILE --race-report FILE.svg`: the charts of a race recorded earlier.
#pragma once

#include <string>

namespace app {

// Reads the telemetry file and writes its report; returns the process's exit code.
int WriteReportFromFile(const std::string& telemetryPath, const std::string& svgPath);

}  // namespace app
