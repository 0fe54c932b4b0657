/*
 * Feeds the parser bad and good argument lists, then runs the game through RunGame and judges it
 * by its return value, its log and the files it leaves. A refused command line gives false and a
 * one-line error, while a refused run returns 2 and a completed one 0. Tests that run the game do
 * so with a temporary folder of their own, so the files of one cannot sway another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/CommandLine.h"
#include "app/GameRunner.h"
#include "platform/core/Core.h"
#include "support/TempAssets.h"
#include "support/TempDir.h"
#include "telemetry/TelemetryCsv.h"

namespace {

// One refused command line. args needs at least one entry, because the failure message prints
// args[0].
struct BadFlag {
    std::vector<std::string> args;
    // A piece of text the error must contain, not the whole message, so the wording around it may
    // change.
    std::string mentions;
};

TEST(CommandLine, BadInputGivesOneLineNamingTheFlag) {
    const BadFlag cases[] = {
        {{"--bogus"}, "'--bogus'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "'ten'"},
        {{"--frames", "-1"}, "--frames"},
        {{"--racers", "0"}, "from 1 to 100"},
        {{"--racers", "101"}, "from 1 to 100"},
        {{"--seconds", "soon"}, "'soon'"},
        {{"--size", "1280"}, "WIDTHxHEIGHT"},
        {{"--seed", "12x"}, "'12x'"},
        {{"--telemetry"}, "--telemetry needs a value"},
        {{"--race-report", "r.svg"}, "--race-sim"},
        {{"--report-from", "t.csv"}, "--race-report"},
        {{"--record-replay"}, "--race-sim"},
        // A timed run has to end: nothing that is not a finite, plain decimal number of seconds.
        {{"--seconds", "nan"}, "'nan'"},
        {{"--seconds", "inf"}, "'inf'"},
        {{"--seconds", "-inf"}, "'-inf'"},
        {{"--seconds", "1e39"}, "'1e39'"},
        {{"--seconds", "1e8"}, "from 0 to 10000000"},
        {{"--seconds", "-1"}, "'-1'"},
        {{"--seconds", "0x10"}, "'0x10'"},
        {{"--seconds", " 5"}, "' 5'"},
        {{"--seconds", ""}, "''"},
        // The frame figures are the windowed game's: a run that draws nothing has none.
        {{"--stats", "--headless"}, "--stats"},
        {{"--race-sim", "--stats"}, "--stats"},
    };
    // Options and error text are new for each case, so nothing parsed or reported earlier can make
    // a later case pass.
    for (const auto& c : cases) {
        app::RunOptions o;
        std::string error;
        EXPECT_FALSE(app::ParseCommandLine(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(CommandLine, ReadsEveryFlag) {
    app::RunOptions o;
    std::string error;
    // One list with many flags shows that each value lands in its own field and that a flag
    // without a value, such as --headless, does not swallow the next word.
    ASSERT_TRUE(app::ParseCommandLine(
        {"--headless",   "--scene",       "Garage",     "--seed", "42",           "--frames",  "300",
         "--screenshot", "out.png",       "--data-dir", "/tmp/x", "--size",       "1920x1080", "--race-sim",
         "--racers",     "100",           "--laps",     "5",      "--difficulty", "Hard",      "--telemetry",
         "t.csv",        "--race-report", "r.svg"},
        o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scene, "Garage");
    // The seed is optional. With value_or(0) an unset seed fails the comparison with 42 instead of
    // being read while empty.
    EXPECT_EQ(o.seed.value_or(0), 42u);
    EXPECT_EQ(o.frames, 300);
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.width, 1920);
    EXPECT_EQ(o.height, 1080);
    EXPECT_TRUE(o.raceSim);
    EXPECT_EQ(o.racers, 100);
    EXPECT_EQ(o.laps, 5);
    EXPECT_EQ(o.difficulty, "Hard");
    EXPECT_EQ(o.telemetry, "t.csv");
    EXPECT_EQ(o.raceReport, "r.svg");
    // --report-from is accepted here together with --race-report; on its own it is refused in the
    // table of bad flags.
    ASSERT_TRUE(app::ParseCommandLine({"--report-from", "t.csv", "--race-report", "r.svg"}, o, error))
        << error;
    EXPECT_EQ(o.reportFrom, "t.csv");
    // A separate set of options, because o has already been given --headless and --race-sim, and
    // --stats is refused beside either.
    app::RunOptions measured;
    ASSERT_TRUE(app::ParseCommandLine({"--frames", "120", "--stats", "--gles"}, measured, error)) << error;
    EXPECT_TRUE(measured.stats);
    EXPECT_TRUE(measured.gles);
    // o has been through two parses without --record-replay by now, so this shows the flag stays
    // off until it is asked for.
    EXPECT_FALSE(o.recordReplay);
    ASSERT_TRUE(app::ParseCommandLine({"--race-sim", "--record-replay"}, o, error)) << error;
    EXPECT_TRUE(o.recordReplay);

    // Plain, fractional and exponent forms are all read, and 0 is the lowest value allowed. These
    // four numbers are exact in a float, so they can be compared without a tolerance.
    for (const auto& [text, seconds] :
         {std::pair{"12", 12.0f}, {"0.5", 0.5f}, {"1e3", 1000.0f}, {"0", 0.0f}}) {
        app::RunOptions timed;
        ASSERT_TRUE(app::ParseCommandLine({"--seconds", text}, timed, error)) << text << ": " << error;
        EXPECT_EQ(timed.seconds, seconds) << text;
    }
}

TEST(GameRunner, MissingSceneIsAUsageErrorAndTheDataFolderIsMade) {
    testing_support::TempDir temp("leanline-runner");
    ASSERT_FALSE(temp.path().empty());
    const std::filesystem::path dir = temp.path() / "data";
    app::RunOptions o;
    o.headless = true;
    o.scene = "NoSuchScene";
    o.dataDir = dir.string();
    // The capture has to exist before the run for the run's error to be counted.
    engine::LogCapture log;
    EXPECT_EQ(app::RunGame(o), 2);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    // The store file is there although the scene was not found, so the data folder is made even
    // for a run that fails this way.
    EXPECT_TRUE(std::filesystem::exists(dir / "preferences.db"));
}

// A scene file that is no scene at all is an error of the run, named once, not an empty scene.
TEST(GameRunner, AnEmptyOrUnparsableSceneFileStopsTheRun) {
    testing_support::TempDir temp("leanline-runner-scene");
    ASSERT_FALSE(temp.path().empty());
    testing_support::TempAssets assets;
    // Each text fails differently: no content, an array closed before its object, valid JSON whose
    // top level is a list, and a number too large for a double (1e999, where the limit is about
    // 1.8e308).
    const struct {
        const char* name;
        const char* text;
    } cases[] = {{"Empty", ""},
                 {"Syntax", "{\"objects\": [ {\"name\": \"A\" ]}"},
                 {"List", "[1, 2]"},
                 {"Overflow", "{\"objects\": [{\"name\": \"A\", \"position\": [1e999, 0, 0]}]}"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        assets.Write(std::string("scenes/") + c.name + ".json", c.text);
        app::RunOptions o;
        o.headless = true;
        o.scene = c.name;
        // Keeps the run short should a bad scene load after all, so that the test fails on the
        // return value.
        o.frames = 2;
        o.dataDir = (temp.path() / "data").string();
        // A new capture for each case, so the count of one error does not include those of earlier
        // cases.
        engine::LogCapture log;
        EXPECT_EQ(app::RunGame(o), 2);
        // Stops here on a wrong count, because the next line takes the last log entry and an empty
        // list has none. The error must also be the last thing logged.
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
        const std::string& line = log.entries().back().text;
        EXPECT_NE(line.find(std::string("scenes/") + c.name + ".json"), std::string::npos) << line;
    }
}

TEST(GameRunner, AnUnwritableTelemetryOrReportPathStopsTheRunBeforeAnyRace) {
    testing_support::TempDir temp("leanline-runner-paths");
    ASSERT_FALSE(temp.path().empty());
    const std::filesystem::path dir = temp.path() / "data";
    // The first pass puts the bad path in telemetry, the second in raceReport. Both name the same
    // data folder, so it must still be absent after each.
    for (bool report : {false, true}) {
        app::RunOptions o;
        o.raceSim = true;
        o.dataDir = dir.string();
        (report ? o.raceReport : o.telemetry) = "/no/such/folder/out";
        EXPECT_EQ(app::RunGame(o), 2);
        // Nothing ran: not even the saved data was opened.
        EXPECT_FALSE(std::filesystem::exists(dir));
    }
}

TEST(RaceReport, AReportIsDrawnFromATelemetryFileAndAFileThatIsNotOneIsRefused) {
    testing_support::TempDir temp("leanline-report-from");
    ASSERT_FALSE(temp.path().empty());
    const std::filesystem::path& dir = temp.path();
    const auto csv = dir / "race.csv", svg = dir / "race.svg", notCsv = dir / "notes.txt";
    {
        // The inner block closes the stream at its end, which puts the rows on disk before RunGame
        // reads the file.
        std::ofstream out(csv);
        out << telemetry::kTelemetryHeader << "\n";
        telemetry::TelemetryRow row;
        // A header and a single start row are enough for a report to be drawn.
        row.racerId = 1;
        row.racer = "You";
        row.kind = telemetry::RowKind::Start;
        row.value = 1;
        std::string text;
        telemetry::AppendCsvRow(text, row);
        out << text;
        std::ofstream(notCsv) << "shopping list\n";
    }
    app::RunOptions o;
    o.reportFrom = csv.string();
    o.raceReport = svg.string();
    EXPECT_EQ(app::RunGame(o), 0);
    // file_size throws when the file is missing, so this also fails if no report was written.
    EXPECT_GT(std::filesystem::file_size(svg), 0u);
    // The report path stays the same and its file already exists, so the two refusals are judged
    // by the return value alone.
    o.reportFrom = notCsv.string();
    EXPECT_EQ(app::RunGame(o), 2);
    o.reportFrom = (dir / "missing.csv").string();
    EXPECT_EQ(app::RunGame(o), 2);
}

}  // namespace
