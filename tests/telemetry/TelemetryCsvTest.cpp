/*
 * Rows go out as text through AppendCsvRow and come back through ReadTelemetryCsv, and the RaceLog
 * that results is compared with what was written. Two helpers feed the tests: one fills a row, the
 * other puts the header line in front of a list of rows, since text that opens with other columns
 * is refused. The remaining tests fix the text form of numbers and the reader's answer to cut,
 * broken and foreign input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "telemetry/TelemetryCsv.h"

namespace {

using telemetry::RaceLog;
using telemetry::RowKind;
using telemetry::TelemetryRow;

// Fields not set here keep the defaults of TelemetryRow, so a test assigns just what it checks.
// The two surfaces differ, so swapped front and rear columns would show in the expected text.
TelemetryRow Row(float time, int id, std::string_view name, RowKind kind) {
    TelemetryRow r;
    r.time = time;
    r.racerId = id;
    r.racer = name;
    r.kind = kind;
    r.surfaceFront = "Asphalt";
    r.surfaceRear = "air";
    return r;
}

// AppendCsvRow ends a row with its own newline, so only the header needs one added.
std::string Csv(const std::vector<TelemetryRow>& rows) {
    std::string out = std::string(telemetry::kTelemetryHeader) + "\n";
    for (const auto& r : rows) telemetry::AppendCsvRow(out, r);
    return out;
}

TEST(TelemetryCsv, RowsReadBackAsTheyWereWrittenAwkwardNamesIncluded) {
    // Names with the CSV's own separators, quotes and a line break must come back whole.
    const std::string names[] = {"You", "Rossi, V.", "The \"Doctor\"", "Two\nLines"};
    std::vector<TelemetryRow> rows;
    for (int i = 0; i < 4; ++i) {
        TelemetryRow start = Row(0, i + 1, names[i], RowKind::Start);
        // In a start row a value of 1 marks the player; racer 1 gets it and the others get 0.
        start.value = i == 0 ? 1 : 0;
        start.detail = "Sport";
        // Ranks run 4, 3, 2, 1 against ids 1 to 4, so a rank taken from row order would fail: the
        // fourth racer must read back rank 1.
        start.rank = 4 - i;
        rows.push_back(start);
    }
    TelemetryRow sample = Row(0.1f, 2, names[1], RowKind::Sample);
    sample.x = -12.5f;
    sample.y = 0.75f;
    sample.z = 1033.25f;
    sample.speed = 41.5f;
    sample.gear = 4;
    sample.rpm = 1650;
    sample.throttle = 1;
    sample.steer = -0.25f;
    sample.lean = -12.5f;
    sample.nitro = 0.5f;
    sample.nitroOn = true;
    // 1510 travelled, with 10 of it in lap 2, leaves 1500 for the one finished lap: the lapLength
    // expected below.
    sample.distance = 1510;
    sample.lapDistance = 10;
    sample.lap = 2;
    sample.rank = 1;
    sample.respawns = 3;
    rows.push_back(sample);
    TelemetryRow lap = Row(61.24f, 2, names[1], RowKind::Lap);
    // The lap time travels in value and differs from the row's own time of 61.24, so LapTimes must
    // give 60.125.
    lap.value = 60.125f;
    lap.number = 1;
    lap.lap = 2;
    rows.push_back(lap);
    TelemetryRow hit = Row(62, 3, names[2], RowKind::Collision);
    hit.value = 7.5f;
    hit.detail = "Barrier, left";
    rows.push_back(hit);

    const std::string text = Csv(rows);
    RaceLog log;
    std::string error;
    // Starts at -1 so that the 0 expected below can only have been set by the reader.
    int skipped = -1;
    ASSERT_TRUE(telemetry::ReadTelemetryCsv(text, log, error, &skipped)) << error;
    EXPECT_EQ(skipped, 0);
    ASSERT_EQ(log.racers.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(log.racers[static_cast<size_t>(i)].name, names[i]);
    EXPECT_TRUE(log.racers[0].player);
    EXPECT_FALSE(log.racers[1].player);
    EXPECT_EQ(log.racers[1].vehicle, "Sport");
    EXPECT_EQ(log.racers[3].marks[0].rank, 1);
    // The route's length comes back from a row past the first lap.
    EXPECT_FLOAT_EQ(log.lapLength, 1500);

    const auto& r2 = log.racers[1];
    ASSERT_EQ(r2.trace.size(), 1u);
    EXPECT_FLOAT_EQ(r2.trace[0].time, 0.1f);
    EXPECT_FLOAT_EQ(r2.trace[0].speed, 41.5f);
    EXPECT_FLOAT_EQ(r2.trace[0].lapDistance, 10);
    EXPECT_EQ(r2.trace[0].lap, 2);
    ASSERT_EQ(r2.LapTimes().size(), 1u);
    EXPECT_NEAR(r2.LapTimes()[0], 60.125f, 1e-3f);
    EXPECT_EQ(log.racers[2].marks.back().kind, RowKind::Collision);
    EXPECT_EQ(log.racers[2].marks.back().detail, "Barrier, left");

    // Every row has every column: the sample row as text.
    std::string line;
    telemetry::AppendCsvRow(line, sample);
    EXPECT_EQ(line,
              "0.10,2,\"Rossi, V.\",sample,-12.50,0.75,1033.25,41.50,4,1650,1.000,0.000,-0.250,-12.5,0.500,1,"
              "Asphalt,air,1510.00,10.00,2,1,3,0.000,0,\n");
}

TEST(TelemetryCsv, NumbersAreWrittenInFixedPlacesWithoutNegativeZero) {
    struct Case {
        float x;
        const char* text;  // the x column, two places
    };
    // Rounding comes before the sign is decided: -0.004 becomes a plain 0.00, while -0.006 rounds
    // to -0.01 and keeps its minus. NaN and the huge 1e20 are written as 0.00, so the column stays
    // a readable number.
    const Case cases[] = {{0, "0.00"},
                          {-0.004f, "0.00"},
                          {0.004f, "0.00"},
                          {-0.006f, "-0.01"},
                          {0.1f, "0.10"},
                          {-7.25f, "-7.25"},
                          {1234.5f, "1234.50"},
                          {1e20f, "0.00"},
                          {std::nanf(""), "0.00"},
                          {-99999.99f, "-99999.99"}};
    for (const auto& c : cases) {
        TelemetryRow r = Row(0, 1, "A", RowKind::Sample);
        r.x = c.x;
        std::string line;
        telemetry::AppendCsvRow(line, r);
        // Adding 7 steps over "sample," to the start of x, and the next comma ends it, so the
        // comparison covers the row up to and including x.
        EXPECT_EQ(line.substr(0, line.find(',', line.find("sample,") + 7)),
                  std::string("0.00,1,A,sample,") + c.text)
            << c.x;
    }
}

TEST(TelemetryCsv, ACutShortLastRowIsLeftOutAndBrokenRowsAreCounted) {
    std::string text = Csv({Row(0, 1, "A", RowKind::Start), Row(0.1f, 1, "A", RowKind::Sample)});
    std::string cut;
    telemetry::AppendCsvRow(cut, Row(0.2f, 1, "A", RowKind::Sample));
    cut.resize(cut.size() / 2);  // the process died in the middle of this row

    struct Case {
        std::string text;
        size_t samples;
        int skipped;
    };
    // Half a row without a line end is dropped and not counted, but a finished line that cannot be
    // used counts as one skipped, even a blank one. The teleport row has 3 commas plus 22, the
    // same 26 columns as a good row, so only its unknown kind can be at fault.
    const Case cases[] = {
        {text, 1, 0},
        {text + cut, 1, 0},
        {text + "0.30,1,A,sample,not-a-number\n", 1, 1},
        {text + "0.30,1,A,teleport" + std::string(22, ',') + "\n", 1, 1},
        {text + "\r\n", 1, 1},
    };
    for (const auto& c : cases) {
        RaceLog log;
        std::string error;
        int skipped = -1;
        ASSERT_TRUE(telemetry::ReadTelemetryCsv(c.text, log, error, &skipped)) << error;
        ASSERT_EQ(log.racers.size(), 1u);
        EXPECT_EQ(log.racers[0].trace.size(), c.samples) << c.text;
        EXPECT_EQ(skipped, c.skipped) << c.text;
    }
}

TEST(TelemetryCsv, TextThatIsNotTelemetryIsRefused) {
    for (const std::string& text :
         {std::string(), std::string("name,score\nA,1\n"), std::string("\x89PNG\r\n")}) {
        RaceLog log;
        std::string error;
        EXPECT_FALSE(telemetry::ReadTelemetryCsv(text, log, error));
        EXPECT_NE(error.find("not a telemetry file"), std::string::npos) << error;
        EXPECT_TRUE(log.racers.empty());
    }
}

}  // namespace
