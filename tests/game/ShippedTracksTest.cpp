// Every shipped track is a complete race scene of its own character: what the race needs is there,
// and each differs from the others where the menu says it does.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/RaceSceneShell.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/store/Preferences.h"
#include "progress/Checkpoint.h"
#include "progress/WaypointCircuit.h"
#include "race/RaceManager.h"
#include "track/TrackCatalog.h"
#include "track/TrackCurve.h"
#include "track/TrackDescription.h"

namespace {

// What one track is expected to be like. The limits are one-sided: a climb of at least minClimb
// and a road no wider than maxRoadWidth, so a minClimb of 0 asks for nothing.
struct Character {
    const char* scene;
    const char* scenery;
    const char* landmark;  // an object only this kind of scenery has
    float minClimb;        // metres between the lowest and highest road
    float maxRoadWidth;
};

TEST(ShippedTracks, EachLoadsAsARaceSceneWithItsOwnCharacter) {
    engine::Preferences::DeleteAll();
    // The numbers set the tracks apart: only HarbourStreets must keep its road within 10 m, and
    // only CountryRoad must climb 40 m or more. The 40 m width is a loose bound for the other two.
    const Character tracks[] = {{"CoastCircuit", "coast", "", 0, 40},
                                {"HarbourStreets", "harbour", "Track/Harbour", 0, 10},
                                {"CountryRoad", "country", "Track/Farmland", 40, 40}};
    // A track added to the catalogue without a row above fails here, so it cannot go untested.
    ASSERT_EQ(game::TrackCatalog::List().size(), std::size(tracks)) << "the README lists every track";
    for (const Character& c : tracks) {
        SCOPED_TRACE(c.scene);
        game::TrackEntry entry;
        std::string error;
        ASSERT_TRUE(game::TrackCatalog::Read(c.scene, entry, error)) << error;
        EXPECT_EQ(entry.scenery, c.scenery);
        EXPECT_FALSE(entry.character.empty());

        game::TrackDescription d;
        ASSERT_TRUE(game::LoadTrackDescription(c.scene, d, error)) << error;
        EXPECT_LE(d.roadWidth, c.maxRoadWidth);
        game::TrackCurve curve(d);
        // Compares samples by height alone and yields the lowest and the highest in one pass. Both
        // are dereferenced, so the curve must have samples.
        auto [low, high] =
            std::minmax_element(curve.samples().begin(), curve.samples().end(),
                                [](const auto& a, const auto& b) { return a.position.y < b.position.y; });
        EXPECT_GE(high->position.y - low->position.y, c.minClimb);

        // Created anew for each track, so nothing in the scene is left over from the one before.
        engine::Engine eng(engine::EngineOptions{.headless = true, .headlessDelta = 0.02f});
        // In place before the scene loads, so errors logged during loading are counted. The count
        // is read before the first frame and covers loading only.
        engine::LogCapture log;
        ASSERT_TRUE(eng.LoadSceneNow(c.scene));
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
        eng.RunFrame();
        engine::Scene& s = eng.scene();
        EXPECT_GE(s.FindPath("Track/Checkpoints")->transform()->childCount(), 2);
        EXPECT_GE(s.FindPath("Track/Brake Zones")->transform()->childCount(), 1);
        EXPECT_GE(s.FindPath("Track/Cinematic Camera Points")->transform()->childCount(), 2);
        EXPECT_NE(s.FindPath("Cameras/MinimapCamera"), nullptr);
        // Tests the first character, so a row with an empty landmark skips the search.
        if (*c.landmark) {
            EXPECT_NE(s.FindPath(c.landmark), nullptr);
        }
        RaceManager* race = RaceManager::instance.get();
        ASSERT_NE(race, nullptr);
        // Fatal, because the first place is read on the next line.
        ASSERT_EQ(race->raceRewards.size(), 6u);
        EXPECT_EQ(race->raceRewards[0].currency, 5000);
    }
}

TEST(ShippedTracks, AWinOpensTheNextTrackOnlyWhereThatTrackHasAPrice) {
    std::vector<game::TrackEntry> tracks = game::TrackCatalog::List();
    ASSERT_GE(tracks.size(), 3u);
    for (size_t i = 0; i < tracks.size(); ++i) {
        std::vector<RaceRewards> table = game::RaceRewardTable(tracks[i].scene);
        // The size test comes first, so the last track never reads past the list: with three
        // tracks and i = 2, 3 < 3 is false and the expected name is empty. A next track with price
        // 0 gives an empty name too.
        std::string expected = i + 1 < tracks.size() && tracks[i + 1].price > 0 ? tracks[i + 1].name : "";
        EXPECT_EQ(table[0].trackUnlock, expected) << tracks[i].scene;
        // Starts at second place: only the winner's row may open a track, and the payout must fall
        // strictly from place to place.
        for (size_t p = 1; p < table.size(); ++p) {
            EXPECT_TRUE(table[p].trackUnlock.empty());
            EXPECT_LT(table[p].currency, table[p - 1].currency) << "a better place pays more";
        }
    }
}

}  // namespace
