// The telemetry file: CSV with one header line, then one row per sample or event, in the order
// they happened. Every row carries the racer's state at that moment; event rows add what the event
// says (`value`, `number`, `detail`, as in RaceMark). Text fields are quoted when they hold a comma,
// a quote or a line break.
#pragma once

#include <string>
#include <string_view>

#include "telemetry/RaceLog.h"

namespace telemetry {

// One row as written. The texts are borrowed for the call that takes the row.
struct TelemetryRow {
    float time = 0;  // s since the start
    int racerId = 0;
    std::string_view racer;
    RowKind kind = RowKind::Sample;
    float x = 0, y = 0, z = 0;  // world position, m
    float speed = 0;            // m/s
    int gear = 0;
    float rpm = 0;       // the driven (rear) wheel's revolutions per minute
    float throttle = 0;  // 0..1
    float brake = 0;     // 0..1
    float steer = 0;     // -1..1, negative to the left
    float lean = 0;      // degrees
    float nitro = 0;     // charge 0..1
    bool nitroOn = false;
    std::string_view surfaceFront, surfaceRear;  // surface names, "air" off the ground
    float distance = 0;                          // m along the route since the start, over all laps
    float lapDistance = 0;                       // m along the route since the current lap began
    int lap = 0;
    int rank = 0;
    int respawns = 0;
    float value = 0;
    int number = 0;
    std::string_view detail;
};

// The header line, without its line break.
extern const char* const kTelemetryHeader;

// Appends the row and its line break to `out`.
void AppendCsvRow(std::string& out, const TelemetryRow& row);

// What the log keeps of a row: a trace point for a sample, a mark for an event; a racer is added
// the first time its id appears; a lap completed thins the racer's laps that are not its best (see
// RacerLog::trace). Recording and reading a file both go through here.
void AddRowToLog(RaceLog& log, const TelemetryRow& row);

// Reads a whole telemetry file's text. A last row cut short (a process killed while writing) is
// left out; `skipped` counts rows that could not be read. False with a reason when the text does
// not start with the telemetry header.
bool ReadTelemetryCsv(std::string_view text, RaceLog& log, std::string& error, int* skipped = nullptr);

}  // namespace telemetry
