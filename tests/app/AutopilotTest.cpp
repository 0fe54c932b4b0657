// --autopilot hands the player's racer to the AI, whatever the player drives and however the game
// is run: in a timed run too the player's bike or car must race off the grid with the others. The
// run's telemetry shows what the player's racer did.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "app/GameRunner.h"
#include "platform/store/Preferences.h"
#include "support/TempDir.h"
#include "telemetry/TelemetryCsv.h"

namespace {

using engine::Preferences;

struct AutopilotCase {
    const char* raceType;
    const char* vehicle;
};

class AutopilotRun : public ::testing::TestWithParam<AutopilotCase> {
  protected:
    void TearDown() override {
        Preferences::Close();
        Preferences::DeleteAll();
    }
    testing_support::TempDir temp_;
};

TEST_P(AutopilotRun, ThePlayersRacerRacesOffTheGridInATimedRun) {
    ASSERT_FALSE(temp_.path().empty());
    const std::string data = (temp_.path() / "data").string();
    const std::string csv = (temp_.path() / "race.csv").string();
    // The choices the race menu and the garage would have stored.
    Preferences::DeleteAll();
    std::filesystem::create_directories(data);
    ASSERT_TRUE(Preferences::Open(Preferences::FileIn(data)));
    Preferences::SetString("RaceType", GetParam().raceType);
    Preferences::SetString("PlayerVehicle", GetParam().vehicle);
    Preferences::Save();
    Preferences::Close();

    app::RunOptions o;
    o.headless = true;
    o.scene = "CoastCircuit";
    o.seed = 3;
    o.seconds = 20;
    o.autopilot = true;
    o.dataDir = data;
    o.telemetry = csv;
    ASSERT_EQ(app::RunGame(o), 0);

    std::ifstream in(csv);
    std::stringstream text;
    text << in.rdbuf();
    telemetry::RaceLog log;
    std::string error;
    ASSERT_TRUE(telemetry::ReadTelemetryCsv(text.str(), log, error)) << error;
    const telemetry::RacerLog* player = log.Player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->vehicle, GetParam().vehicle);
    ASSERT_FALSE(player->trace.empty());
    float fastest = 0;
    for (const telemetry::TracePoint& p : player->trace) fastest = std::max(fastest, p.speed);
    EXPECT_GT(fastest, 15.0f) << "m/s: the AI drives the player's racer";
    EXPECT_GT(player->trace.back().lapDistance - player->trace.front().lapDistance, 100.0f)
        << "m along the route";
}

INSTANTIATE_TEST_SUITE_P(BikeAndCar, AutopilotRun,
                         ::testing::Values(AutopilotCase{"Circuit", "Strada"},
                                           AutopilotCase{"Drift", "Vento"}),
                         [](const auto& info) { return std::string(info.param.raceType); });

}  // namespace
