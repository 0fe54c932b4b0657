// A race simulation is ridden by the AI, its "Player" bike included: what it rides must never
// reach the player's saved data unless --data-dir points it somewhere.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/GameRunner.h"
#include "game/RaceTrackScene.h"
#include "platform/core/Core.h"
#include "platform/store/Preferences.h"
#include "progress/Statistics.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::Preferences;

// A fresh folder for this test, and XDG_DATA_HOME pointing into it, so the player's default data
// folder is one of ours; both are undone afterwards.
class RaceSimData : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.path().empty());
        root_ = temp_.path();
        if (const char* old = std::getenv("XDG_DATA_HOME")) oldXdg_ = old;
        setenv("XDG_DATA_HOME", (root_ / "xdg").c_str(), 1);
        Preferences::DeleteAll();
    }
    void TearDown() override {
        Preferences::Close();
        Preferences::DeleteAll();
        if (oldXdg_)
            setenv("XDG_DATA_HOME", oldXdg_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    static std::string BestTimeKey() {
        return std::string(Vorn::Statistics::kBestTimeFloatKey) + game::DefaultTrackScene();
    }
    static app::RunOptions OneLapSim() {
        app::RunOptions o;
        o.raceSim = true;
        o.racers = 1;
        o.laps = 1;
        o.seed = 5;
        return o;
    }
    // The float stored under `key` in the store file of folder `dir`, if any.
    static std::optional<float> Stored(const fs::path& dir, const std::string& key) {
        Preferences::DeleteAll();
        if (!fs::exists(Preferences::FileIn(dir.string())) ||
            !Preferences::Open(Preferences::FileIn(dir.string())))
            return std::nullopt;
        std::optional<float> value;
        if (Preferences::HasKey(key)) value = Preferences::GetFloat(key);
        Preferences::Close();
        Preferences::DeleteAll();
        return value;
    }

    testing_support::TempDir temp_{"leanline-racesim"};
    fs::path root_;
    std::optional<std::string> oldXdg_;
};

TEST_F(RaceSimData, KeepsThePlayersRecordsUnlessADataFolderIsGiven) {
    // The player's own record on the track: slow enough that any finished AI lap would beat it.
    const fs::path playerDir = fs::path(Preferences::DefaultDataDir());
    ASSERT_EQ(playerDir, root_ / "xdg" / "leanline");
    ASSERT_TRUE(Preferences::Open(Preferences::FileIn(playerDir.string())));
    Preferences::SetFloat(BestTimeKey(), 999);
    Preferences::Close();
    Preferences::DeleteAll();

    ASSERT_EQ(app::RunGame(OneLapSim()), 0);
    EXPECT_EQ(Stored(playerDir, BestTimeKey()), std::optional<float>(999)) << "the player's record changed";

    // Pointed at a folder, the simulation saves there (its lap is that folder's record).
    app::RunOptions o = OneLapSim();
    o.dataDir = (root_ / "sim").string();
    ASSERT_EQ(app::RunGame(o), 0);
    std::optional<float> simBest = Stored(root_ / "sim", BestTimeKey());
    ASSERT_TRUE(simBest.has_value()) << "the simulation's lap was not saved in --data-dir";
    EXPECT_LT(*simBest, 999);
    EXPECT_EQ(Stored(playerDir, BestTimeKey()), std::optional<float>(999));
}

}  // namespace
