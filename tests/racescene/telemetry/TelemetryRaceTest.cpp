#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "game/RaceSimulation.h"
#include "game/RacerTemplates.h"
#include "platform/store/Preferences.h"
#include "telemetry/RaceTelemetry.h"
#include "telemetry/TelemetryCsv.h"

namespace {

using game::RaceSimSettings;
using game::RaceSimulation;
using telemetry::RaceLog;
using telemetry::RacerLog;
using telemetry::RowKind;

engine::EngineOptions SimOptions() {
    return engine::EngineOptions{.headless = true, .headlessDelta = 0.04f};
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct TelemetryRace : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        engine::Preferences::DeleteAll();
        engine::Time::SetTimeScale(1);
        engine::Random::InitState(7);
        char pattern[] = "/tmp/leanline-telemetry-XXXXXX";
        dir = mkdtemp(pattern) ? pattern : "";
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        RaceTelemetry::SetOutputPath("");
        engine::Preferences::DeleteAll();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

struct SampleRow {
    float time, lapDistance;
    int lap;
};

// The samples of one racer in a telemetry file, in file order (the racer names of a simulated race
// hold no commas, so the columns split plainly).
std::vector<SampleRow> SampleRows(const std::string& text, int racerId) {
    std::vector<SampleRow> out;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        if (cells.size() < 21 || cells[3] != "sample" || std::stoi(cells[1]) != racerId) continue;
        out.push_back({std::stof(cells[0]), std::stof(cells[19]), std::stoi(cells[20])});
    }
    return out;
}

const RacerLog* ByName(const RaceLog& log, const std::string& name) {
    for (const auto& r : log.racers)
        if (r.name == name) return &r;
    return nullptr;
}

TEST_F(TelemetryRace, ASeededRaceWritesLapsAndFinalRanksThatAgreeWithTheStandings) {
    const auto path = dir / "race.csv";
    RaceTelemetry::SetOutputPath(path.string());
    engine::Engine eng(SimOptions());
    RaceSimSettings settings;
    settings.racers = 4;
    settings.laps = 2;
    std::string error;
    ASSERT_TRUE(RaceSimulation::SetUp(eng, settings, error)) << error;
    game::RaceSimResult result = RaceSimulation::Run(eng, settings);
    const std::string standings = RaceSimulation::FormatStandings(result);
    ASSERT_EQ(result.standings.size(), 4u);

    RaceLog log;
    int skipped = -1;
    const std::string text = ReadFile(path);
    ASSERT_TRUE(telemetry::ReadTelemetryCsv(text, log, error, &skipped)) << error;
    EXPECT_EQ(skipped, 0);
    ASSERT_EQ(log.racers.size(), 4u);
    // What the file holds is what the recorder kept for the results screen.
    const RaceLog& kept = RaceTelemetry::instance->log();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(log.racers[i].trace.size(), kept.racers[i].trace.size());
        EXPECT_EQ(log.racers[i].marks.size(), kept.racers[i].marks.size());
    }
    EXPECT_NEAR(log.lapLength, kept.lapLength, 0.05f);

    std::vector<std::pair<float, int>> finishes;  // time over the line, position in the standings
    for (const auto& s : result.standings) {
        const RacerLog* r = ByName(log, s.name);
        ASSERT_NE(r, nullptr) << s.name << "\n" << standings;
        EXPECT_EQ(r->player, s.player) << s.name;
        EXPECT_EQ(r->FinalPosition(), s.position) << s.name << "\n" << standings;
        const std::vector<float> laps = r->LapTimes();
        EXPECT_EQ(static_cast<int>(laps.size()), s.lap) << s.name << "\n" << standings;
        float sum = 0;
        for (float t : laps) {
            EXPECT_GT(t, 0) << s.name;
            sum += t;
        }
        if (s.lap > 0) {
            EXPECT_NEAR(*std::min_element(laps.begin(), laps.end()), s.bestLap, 0.01f) << s.name;
        }
        const auto finish = std::find_if(r->marks.begin(), r->marks.end(),
                                         [](const auto& m) { return m.kind == RowKind::Finish; });
        EXPECT_EQ(finish != r->marks.end(), s.finished) << s.name;
        if (s.finished) {
            // Lap 1 is timed from the start, so the laps add up to the race time.
            EXPECT_NEAR(sum, s.totalTime, 0.05f) << s.name;
            EXPECT_NEAR(finish->value, s.totalTime, 0.05f) << s.name;
            finishes.push_back({finish->time, s.position});
        }

        // Samples every 0.1 s of race time while the racer is in the race, all of them in the file.
        const auto rows = SampleRows(text, r->id);
        ASSERT_GT(rows.size(), 100u) << s.name;
        for (size_t k = 1; k < rows.size(); ++k)
            ASSERT_NEAR(rows[k].time - rows[k - 1].time, 0.1f, 0.011f) << s.name << " sample " << k;
        // The log keeps the samples of laps not completed and the best lap's from the line on, all
        // of them; of another lap only where it crosses the sectors' starts.
        const int best = r->BestLap();
        const int completed = static_cast<int>(laps.size());
        for (int lap = 1; lap <= completed + 1; ++lap) {
            const float from = lap == best ? 0 : -1e9f;
            const auto inLog = std::count_if(r->trace.begin(), r->trace.end(), [lap, from](const auto& p) {
                return p.lap == lap && p.lapDistance >= from;
            });
            if (lap != best && lap <= completed) {
                EXPECT_LE(inLog, 2 * telemetry::kLapSectors) << s.name << " lap " << lap;
                continue;
            }
            const auto inFile = std::count_if(rows.begin(), rows.end(), [lap, from](const SampleRow& p) {
                return p.lap == lap && p.lapDistance >= from;
            });
            EXPECT_EQ(inLog, inFile) << s.name << " lap " << lap;
        }
        float fastest = 0;
        for (const auto& p : r->trace) fastest = std::max(fastest, p.speed);
        EXPECT_GT(fastest, 15) << s.name;  // m/s: the bikes do race
    }
    // Finishers stand in the order they crossed the line.
    std::sort(finishes.begin(), finishes.end());
    for (size_t i = 1; i < finishes.size(); ++i)
        EXPECT_LT(finishes[i - 1].second, finishes[i].second) << standings;

    // The wide columns carry what the bikes do: gears, the surface under the wheels.
    EXPECT_EQ(text.substr(0, text.find('\n')), telemetry::kTelemetryHeader);
    EXPECT_NE(text.find(",Asphalt,Asphalt,"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(TelemetryRace, ACarsRaceFillsTheVehicleColumnsAsABikesDoes) {
    // A drift race puts the player in a car: its inputs, gears, wheel rpm and surfaces are written.
    const auto path = dir / "car.csv";
    RaceTelemetry::SetOutputPath(path.string());
    engine::Engine eng(SimOptions());
    RaceSimSettings settings;
    settings.racers = 1;
    settings.laps = 1;
    settings.raceType = "Drift";
    settings.timeLimit = 40;
    std::string error;
    ASSERT_TRUE(RaceSimulation::SetUp(eng, settings, error)) << error;
    RaceSimulation::Run(eng, settings);

    const std::string text = ReadFile(path);
    RaceLog log;
    ASSERT_TRUE(telemetry::ReadTelemetryCsv(text, log, error)) << error;
    ASSERT_EQ(log.racers.size(), 1u);
    const std::vector<std::string> cars = game::RacerCarNames();
    EXPECT_NE(std::find(cars.begin(), cars.end(), log.racers[0].vehicle), cars.end())
        << log.racers[0].vehicle;
    // Throttle (column 11), gear (9) and rpm (10) move during the race; surfaces (17, 18) are named.
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    int throttled = 0, geared = 0, turning = 0, named = 0, samples = 0;
    while (std::getline(lines, line)) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string v; std::getline(fields, v, ',');) f.push_back(v);
        if (f.size() < 18 || f[3] != "sample") continue;
        ++samples;
        throttled += std::stof(f[10]) > 0;
        geared += std::stoi(f[8]) > 1;
        turning += std::stof(f[9]) > 0;
        named += !f[16].empty() && !f[17].empty();
    }
    ASSERT_GT(samples, 300);
    EXPECT_GT(throttled, samples / 2);
    EXPECT_GT(geared, 0);
    EXPECT_GT(turning, samples / 2);
    EXPECT_EQ(named, samples);
}

TEST_F(TelemetryRace, AKilledRaceLeavesAFileThatReadsUpToTheLastSecond) {
    const auto path = dir / "killed.csv";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child races until six seconds after the start, then dies without any clean-up.
        RaceTelemetry::SetOutputPath(path.string());
        engine::Engine eng(SimOptions());
        RaceSimSettings settings;
        settings.racers = 3;
        settings.laps = 3;
        std::string error;
        if (!RaceSimulation::SetUp(eng, settings, error)) _exit(3);
        for (int frame = 0; frame < 100000; ++frame) {
            eng.RunFrame();
            RaceTelemetry* t = RaceTelemetry::instance.get();
            if (t && !t->log().racers.empty() && t->log().racers[0].trace.size() > 60) raise(SIGKILL);
        }
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    RaceLog log;
    std::string error;
    int skipped = -1;
    ASSERT_TRUE(telemetry::ReadTelemetryCsv(ReadFile(path), log, error, &skipped)) << error;
    EXPECT_EQ(skipped, 0);
    ASSERT_EQ(log.racers.size(), 3u);
    for (const auto& r : log.racers) {
        // Handed to the file once a second: at least the first five seconds are there.
        ASSERT_FALSE(r.trace.empty());
        EXPECT_GE(r.trace.back().time, 4.95f) << r.name;
        EXPECT_EQ(r.marks.front().kind, RowKind::Start);
        EXPECT_EQ(r.FinalPosition(), 0);  // the race never ended
    }
}

TEST(RaceTelemetryPaths, LaterRacesOfARunGetNumberedFiles) {
    struct Case {
        std::string path;
        int race;
        std::string expected;
    };
    const Case cases[] = {
        {"race.csv", 1, "race.csv"},
        {"race.csv", 2, "race-2.csv"},
        {"out/race.csv", 3, "out/race-3.csv"},
        {"/tmp/t", 2, "/tmp/t-2"},
        {"a.b/race.tar.csv", 2, "a.b/race.tar-2.csv"},
    };
    for (const auto& c : cases) EXPECT_EQ(RaceTelemetry::PathForRace(c.path, c.race), c.expected) << c.path;
}

TEST(RaceTelemetryPaths, APathThatCannotBeWrittenIsOneErrorNamingIt) {
    std::string error;
    EXPECT_FALSE(telemetry::TelemetryFile::CheckWritable("/no/such/folder/race.csv", error));
    EXPECT_NE(error.find("/no/such/folder/race.csv"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_FALSE(telemetry::TelemetryFile::CheckWritable("", error));
}

}  // namespace
