// The race menu's purchases, locks and stored choices, and the keyboard and pad focus of the
// screens.
#include "menu/MenuFixture.h"

#include "menu/MenuManager.h"
#include "menu/MenuNavigator.h"
#include "track/TrackCatalog.h"

namespace {

using engine::KeyCode;
using engine::Preferences;
using menu_test::ShellTest;
using Vorn::MenuManager;

// Callers must check the result for null. A failed load is recorded with EXPECT because ASSERT
// returns without a value and so can't be used in a function that returns one.
MenuManager* OpenRaceMenu(engine::Engine& eng) {
    EXPECT_TRUE(eng.LoadSceneNow("RaceMenu"));
    eng.RunFrame();
    return eng.scene().FindObjectOfType<MenuManager>();
}

// Moves the menu to the first locked vehicle.
const menu::VehicleEntry* FirstLockedVehicle(MenuManager& m) {
    // The check comes before the step, so the vehicle returned is still the menu's current one,
    // and that is the one BuyVehicle then acts on. The loop is bounded by the catalogue's size, so
    // a store with every vehicle unlocked ends in nullptr instead of going round for ever.
    for (size_t i = 0; i < m.vehicles().size(); ++i) {
        if (!menu::VehicleCatalog::IsUnlocked(*m.vehicle())) return m.vehicle();
        m.NextVehicle();
    }
    return nullptr;
}

TEST_F(ShellTest, PurchasesNeedTheWholePriceAndAreKeptInTheStore) {
    struct Case {
        int balanceMinusPrice;
        bool bought;
    };
    // With a price P the balances are P - 1, P and P + 1: one short is refused, the exact price is
    // enough and leaves 0, one more leaves 1.
    for (const Case& c : {Case{-1, false}, Case{0, true}, Case{1, true}}) {
        // An unlock key left by the case before would make FirstLockedVehicle stop at another
        // vehicle, so every case starts from an empty store and a freshly loaded menu.
        Preferences::DeleteAll();
        MenuManager* m = OpenRaceMenu(eng);
        ASSERT_NE(m, nullptr);
        const menu::VehicleEntry* bike = FirstLockedVehicle(*m);
        ASSERT_NE(bike, nullptr);
        // Another screen changed the balance in the store: the menu decides on that.
        Preferences::SetInt("Currency", bike->price + c.balanceMinusPrice);
        EXPECT_EQ(m->BuyVehicle(), c.bought) << c.balanceMinusPrice;
        // A purchase leaves (price + difference) - price, which is the difference itself. A
        // refusal must leave the balance untouched, and price - 1 is that balance only because -1
        // is the sole refused case.
        EXPECT_EQ(Preferences::GetInt("Currency"), c.bought ? c.balanceMinusPrice : bike->price - 1);
        EXPECT_EQ(Preferences::GetInt(menu::VehicleCatalog::UnlockKey(*bike)), c.bought ? 1 : 0);
        if (!c.bought) {
            EXPECT_NE(Text("RaceMenuCanvas/Message").find("Not enough currency"), std::string::npos);
            EXPECT_FALSE(Widget<engine::Button>("RaceMenuCanvas/RaceButton")->interactable);
            EXPECT_TRUE(At("RaceMenuCanvas/VehicleCard/BuyButton")->activeSelf());
        } else {
            EXPECT_FALSE(At("RaceMenuCanvas/VehicleCard/BuyButton")->activeSelf());
            EXPECT_FALSE(m->BuyVehicle()) << "an owned bike is not sold twice";
        }
    }
}

TEST_F(ShellTest, LockedTracksShowTheirPriceAndCanBeBoughtOrWon) {
    MenuManager* m = OpenRaceMenu(eng);
    ASSERT_NE(m, nullptr);
    ASSERT_GE(m->tracks().size(), 3u) << "the shipped tracks";
    EXPECT_EQ(m->track()->price, 0) << "the first track is open";
    m->NextTrack();
    // The entry is copied, so the later checks keep using this track's price and key whatever the
    // menu does with its selection.
    const game::TrackEntry locked = *m->track();
    ASSERT_GT(locked.price, 0);
    EXPECT_EQ(Text("RaceMenuCanvas/TrackCard/State"),
              "Locked - " + MenuManager::FormatCurrency(locked.price));
    EXPECT_FALSE(m->StartRace());
    EXPECT_EQ(scene().name(), "RaceMenu");
    // A race reward's unlock key opens it as a purchase does.
    Preferences::SetInt(game::TrackCatalog::UnlockKey(locked), 1);
    // The key was written straight to the store behind the menu's back, so the menu has to read it
    // again before the card's text is compared.
    m->Refresh();
    EXPECT_EQ(Text("RaceMenuCanvas/TrackCard/State"), "Open");
    EXPECT_FALSE(m->BuyTrack());
    EXPECT_EQ(PlayerData::currency, PlayerData::startingCurrency) << "nothing paid for an open track";
}

TEST_F(ShellTest, ArrowsMoveTheFocusToTheNearestControlAndReturnPressesIt) {
    ASSERT_TRUE(eng.LoadSceneNow("MainMenu"));
    eng.RunFrame();
    auto* nav = scene().FindObjectOfType<menu::MenuNavigator>();
    ASSERT_NE(nav, nullptr);
    // The focus is looked up again at each call, and "none" stands for no focus, so a lost focus
    // fails the comparison instead of dereferencing null.
    auto focusedName = [&] {
        return nav->focused() ? nav->focused()->gameObject()->name : std::string("none");
    };
    EXPECT_EQ(focusedName(), "RaceButton");
    Key(KeyCode::DownArrow);
    EXPECT_EQ(focusedName(), "GarageButton");
    Key(KeyCode::DownArrow);
    EXPECT_EQ(focusedName(), "SettingsButton");
    Key(KeyCode::DownArrow);
    EXPECT_EQ(focusedName(), "QuitButton");
    // Up goes back from QuitButton to SettingsButton, and Return presses that one, which opens the
    // panel.
    Key(KeyCode::UpArrow);
    Key(KeyCode::Return);
    ASSERT_TRUE(At("MainMenuCanvas/SettingsPanel")->activeSelf());
    // The open panel keeps the focus to itself; Escape closes it, and the menu is back.
    for (int i = 0; i < 6; ++i) {
        // The check follows every press, because a focus that left the panel and came back would
        // go unnoticed at the end.
        Key(KeyCode::UpArrow);
        EXPECT_TRUE(nav->focused()->transform()->IsChildOf(At("MainMenuCanvas/SettingsPanel")->transform()));
    }
    Key(KeyCode::Escape);
    EXPECT_FALSE(At("MainMenuCanvas/SettingsPanel")->activeSelf());
    EXPECT_EQ(scene().name(), "MainMenu");
    // The pad: down on the d-pad, A presses.
    engine::InputFeed::SetGamepadConnected(true);
    // The focus is placed by hand, so the pad's single step has the known start that the arrow
    // keys had.
    nav->Focus(Widget<engine::Button>("MainMenuCanvas/RaceButton"));
    engine::InputFeed::SetGamepadButton(12, true);
    eng.RunFrame();
    engine::InputFeed::SetGamepadButton(12, false);
    eng.RunFrame();
    EXPECT_EQ(focusedName(), "GarageButton");
    engine::InputFeed::SetGamepadConnected(false);
}

TEST_F(ShellTest, NextUnlockedTrackWrapsRoundAndSkipsLockedOnes) {
    std::vector<game::TrackEntry> tracks = game::TrackCatalog::List();
    ASSERT_GE(tracks.size(), 3u);
    const std::string first = tracks[0].scene, third = tracks[2].scene;
    // With nothing else open the search comes all the way round to the track it started from.
    EXPECT_EQ(game::TrackCatalog::NextUnlocked(first), first) << "only the first is open";
    Preferences::SetInt(game::TrackCatalog::UnlockKey(tracks[2]), 1);
    // The second track is still locked: from the first the search passes over it to the third, and
    // from the third it wraps to the first.
    EXPECT_EQ(game::TrackCatalog::NextUnlocked(first), third);
    EXPECT_EQ(game::TrackCatalog::NextUnlocked(third), first);
    EXPECT_EQ(game::TrackCatalog::NextUnlocked("NoSuchTrack"), first);
}

}  // namespace
