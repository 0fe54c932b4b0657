/*
 * Turns telemetry rows into CSV text and back, and folds rows into a RaceLog. AppendCsvRow writes
 * the fields one after another in the header's order; ReadTelemetryCsv splits the text, compares
 * the header, then parses the rows after it by column index and hands the good ones to
 * AddRowToLog. The column order is thus kept in the header text, in AppendCsvRow and in ParseRow,
 * and these must change together. A row's texts are views, so whatever owns them has to outlive
 * the call that takes the row.
 */
#include "telemetry/TelemetryCsv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace telemetry {

const char* const kTelemetryHeader =
    "time_s,racer_id,racer,event,x,y,z,speed_mps,gear,rpm,throttle,brake,steer,lean_deg,nitro,nitro_on,"
    "surface_front,surface_rear,distance_m,lap_distance_m,lap,rank,respawns,value,number,detail";

namespace {

// Must equal the number of names in kTelemetryHeader; ParseRow refuses a row of another size.
constexpr int kColumns = 26;

// Fixed-point text with `decimals` (0..3) places, written by hand: the rows are mostly numbers and
// this is most of what a sample costs. What rounds to zero is written as zero, never "-0.000".
void AppendFloat(std::string& out, float v, int decimals) {
    static constexpr double kScale[] = {1, 10, 100, 1000};
    decimals = std::clamp(decimals, 0, 3);
    // Infinity and NaN become 0, so they never reach the file. Scaling first leaves whole digits
    // only: -0.0004 at 3 places rounds to -0, which becomes the integer 0 and loses its sign.
    double scaled = std::isfinite(v) ? std::nearbyint(static_cast<double>(v) * kScale[decimals]) : 0;
    // Far beyond any position or speed of a race; written plainly rather than overflowing.
    if (std::fabs(scaled) > 1e15) scaled = 0;
    long long n = static_cast<long long>(scaled);
    if (n < 0) {
        out += '-';
        n = -n;
    }
    char digits[24];
    int len = 0;
    // Digits come out last first, padded with zeros until one stands before the point. For 0.05 at
    // 2 places n is 5, the loop stores 5, 0, 0, and writing them backwards gives "0.05". The limit
    // of 1e15 above keeps the count within the array.
    do {
        digits[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0 || len <= decimals);
    for (int i = len - 1; i >= 0; --i) {
        out += digits[i];
        if (i == decimals && decimals > 0) out += '.';
    }
}

void AppendInt(std::string& out, int v) {
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, ec == std::errc() ? end : buf);
}

void AppendText(std::string& out, std::string_view s) {
    // Most texts need no quotes and are copied whole. Otherwise the field is wrapped in quotes and
    // each inner quote is doubled, which SplitCsv undoes: a"b becomes "a""b".
    if (s.find_first_of(",\"\n\r") == std::string_view::npos) {
        out += s;
        return;
    }
    out += '"';
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// Splits the CSV text into rows of fields. A row counts only once its line break was written;
// text after the last line break (a row cut short) only sets `unfinished`.
struct CsvRows {
    std::vector<std::vector<std::string>> rows;
    bool unfinished = false;
};

CsvRows SplitCsv(std::string_view text) {
    CsvRows out;
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    // True while text has been read since the last line break; what it holds at the end becomes
    // `unfinished`.
    bool any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        any = true;
        // Inside quotes commas and line breaks are plain text, so a row may span several lines.
        // Only a quote that is not doubled ends this state.
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            // A moved-from string has no promised content, so it is cleared before the next field
            // is gathered.
            field.clear();
        } else if (c == '\n' || c == '\r') {
            // CR LF counts as one break; taken as two it would add an empty row after each real
            // one.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            fields.push_back(std::move(field));
            field.clear();
            out.rows.push_back(std::move(fields));
            fields.clear();
            any = false;
        } else {
            field += c;
        }
    }
    out.unfinished = any;
    return out;
}

bool ToFloat(const std::string& s, float& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole field has to be used up, so "12abc" and an empty field fail. from_chars also
    // accepts "inf" and "nan", hence the finite check.
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}
bool ToInt(const std::string& s, int& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

// Checks the numbers and the event name before taking the texts, stopping at the first bad field,
// so on false `row` may be half filled and must not be used. The texts it sets point into `f`.
bool ParseRow(const std::vector<std::string>& f, TelemetryRow& row) {
    if (f.size() != kColumns) return false;
    int nitroOn = 0;
    bool ok = ToFloat(f[0], row.time) && ToInt(f[1], row.racerId) && RowKindFromName(f[3], row.kind) &&
              ToFloat(f[4], row.x) && ToFloat(f[5], row.y) && ToFloat(f[6], row.z) &&
              ToFloat(f[7], row.speed) && ToInt(f[8], row.gear) && ToFloat(f[9], row.rpm) &&
              ToFloat(f[10], row.throttle) && ToFloat(f[11], row.brake) && ToFloat(f[12], row.steer) &&
              ToFloat(f[13], row.lean) && ToFloat(f[14], row.nitro) && ToInt(f[15], nitroOn) &&
              ToFloat(f[18], row.distance) && ToFloat(f[19], row.lapDistance) && ToInt(f[20], row.lap) &&
              ToInt(f[21], row.rank) && ToInt(f[22], row.respawns) && ToFloat(f[23], row.value) &&
              ToInt(f[24], row.number);
    if (!ok || row.racerId <= 0) return false;
    row.racer = f[2];
    row.nitroOn = nitroOn != 0;
    row.surfaceFront = f[16];
    row.surfaceRear = f[17];
    row.detail = f[25];
    return true;
}

}  // namespace

// The number of decimals limits what a read-back log can hold: times and positions keep
// hundredths, pedal, steering and nitro values thousandths, rpm whole numbers.
void AppendCsvRow(std::string& out, const TelemetryRow& r) {
    AppendFloat(out, r.time, 2);
    out += ',';
    AppendInt(out, r.racerId);
    out += ',';
    AppendText(out, r.racer);
    out += ',';
    out += RowKindName(r.kind);
    out += ',';
    AppendFloat(out, r.x, 2);
    out += ',';
    AppendFloat(out, r.y, 2);
    out += ',';
    AppendFloat(out, r.z, 2);
    out += ',';
    AppendFloat(out, r.speed, 2);
    out += ',';
    AppendInt(out, r.gear);
    out += ',';
    AppendFloat(out, r.rpm, 0);
    out += ',';
    AppendFloat(out, r.throttle, 3);
    out += ',';
    AppendFloat(out, r.brake, 3);
    out += ',';
    AppendFloat(out, r.steer, 3);
    out += ',';
    AppendFloat(out, r.lean, 1);
    out += ',';
    AppendFloat(out, r.nitro, 3);
    out += ',';
    out += r.nitroOn ? '1' : '0';
    out += ',';
    AppendText(out, r.surfaceFront);
    out += ',';
    AppendText(out, r.surfaceRear);
    out += ',';
    AppendFloat(out, r.distance, 2);
    out += ',';
    AppendFloat(out, r.lapDistance, 2);
    out += ',';
    AppendInt(out, r.lap);
    out += ',';
    AppendInt(out, r.rank);
    out += ',';
    AppendInt(out, r.respawns);
    out += ',';
    AppendFloat(out, r.value, 3);
    out += ',';
    AppendInt(out, r.number);
    out += ',';
    AppendText(out, r.detail);
    out += '\n';
}

// Appends to the racer's trace or marks, so the log keeps the order of the calls. A racer's name
// comes from its first row and later rows do not change it. The lap length is worked out once: a
// row in lap 3 at 2500 m in all and 500 m into the lap gives (2500 - 500) / 2 = 1000 m.
void AddRowToLog(RaceLog& log, const TelemetryRow& row) {
    RacerLog* racer = log.Find(row.racerId);
    if (!racer) {
        log.racers.push_back(RacerLog{});
        racer = &log.racers.back();
        racer->id = row.racerId;
        racer->name = row.racer;
    }
    // A file read back has no route length of its own; any row past the first lap tells it.
    if (log.lapLength <= 0 && row.lap > 1) log.lapLength = (row.distance - row.lapDistance) / (row.lap - 1);
    if (row.kind == RowKind::Sample) {
        racer->trace.push_back({row.time, row.lapDistance, row.speed, row.lap, row.rank});
        return;
    }
    // A start row also sets who the racer is, then goes on to be stored as a mark like other
    // events.
    if (row.kind == RowKind::Start) {
        racer->player = row.value != 0;
        racer->vehicle = row.detail;
    }
    // The detail is copied because the row only borrows it.
    racer->marks.push_back(
        {row.kind, row.time, row.lap, row.rank, row.value, row.number, std::string(row.detail)});
    // lapLength can still be 0 here if it was not set and no row past the first lap has come yet.
    if (row.kind == RowKind::Lap) racer->KeepBestLapWhole(log.lapLength);
}

// Adds to `log` without emptying it first. `skipped` is set only on success.
bool ReadTelemetryCsv(std::string_view text, RaceLog& log, std::string& error, int* skipped) {
    CsvRows csv = SplitCsv(text);
    // A header without its line break is not a finished row, so it ends here too.
    if (csv.rows.empty()) {
        error = "not a telemetry file: it has no header line";
        return false;
    }
    std::string header;
    // The fields are joined again with commas and must match the header exactly, in names and
    // order.
    for (size_t i = 0; i < csv.rows[0].size(); ++i) header += (i ? "," : "") + csv.rows[0][i];
    if (header != kTelemetryHeader) {
        error = "not a telemetry file: its first line is not the telemetry header";
        return false;
    }
    int bad = 0;
    for (size_t i = 1; i < csv.rows.size(); ++i) {
        // Its texts point into `csv`, which lives until the function returns.
        TelemetryRow row;
        if (ParseRow(csv.rows[i], row))
            AddRowToLog(log, row);
        else
            ++bad;
    }
    if (skipped) *skipped = bad;
    return true;
}

}  // namespace telemetry
