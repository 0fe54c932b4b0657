// The race menu's stored choices as the race scene reads them, and the kit currency store.
#include <gtest/gtest.h>

#include <climits>

#include "platform/assets/Resources.h"
#include "racescene/race/RaceWorld.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Preferences;
using racetest::RaceSetup;
using racetest::RaceWorld;
using D = OpponentControl::AiDifficulty;
using RT = RaceManager::RaceType;

// Switches on both things that loading needs, the DataLoader component and the loadRacePreferences
// flag; two tests take one of them away again. The scene tests write the preferences before Build,
// because that is when they are read, and open a LogCapture before it to catch the loading
// messages. Clamping comes later, in the first frame, so values can be checked as loaded and again
// as raced. The currency tests need no scene: they call PlayerData directly and put
// ResetProcessState around themselves, as the balance and the store outlive a single test.
RaceSetup LoadingSetup() {
    RaceSetup s;
    s.dataLoader = true;
    s.loadRacePreferences = true;
    return s;
}

// The stored word is "Medium" while the enum value, and so the log, says Meduim; storing the
// enum's spelling is not recognised. The match is exact, including capitals, and any other text
// ends in Custom without a log line.
TEST(StoredRacePreferences, DifficultyStrings) {
    struct Case {
        const char* stored;
        D expected;
        const char* log;  // null: nothing logged
    };
    const Case cases[] = {
        {"Easy", D::Easy, "Loading AI Difficulty : Easy"},
        {"Medium", D::Meduim, "Loading AI Difficulty : Meduim"},
        {"Hard", D::Hard, "Loading AI Difficulty : Hard"},
        {"medium", D::Custom, nullptr},
        {"Meduim", D::Custom, nullptr},
        {"", D::Custom, nullptr},
    };
    for (const Case& c : cases) {
        RaceWorld w;
        Preferences::SetString("AiDifficulty", c.stored);
        Preferences::SetString("RaceType", "Drift");  // loading goes on after an unknown difficulty
        LogCapture log;
        w.Build(LoadingSetup());
        EXPECT_EQ(w.race->aiDifficulty, c.expected) << c.stored;
        EXPECT_EQ(w.race->_raceType, RT::Drift) << c.stored;
        if (c.log) {
            EXPECT_TRUE(log.Contains(LogLevel::Info, c.log)) << c.stored;
        } else {
            EXPECT_FALSE(racetest::Mentions(log, "Loading AI Difficulty")) << c.stored;
        }
    }
}

// An empty text and an unknown one both keep the scene's kind, but only the empty one is logged.
// "drift" counts as unknown because the case must match.
TEST(StoredRacePreferences, RaceTypeStrings) {
    struct Case {
        const char* stored;
        RT expected;
        const char* log;
    };
    const Case cases[] = {
        {"Circuit", RT::Circuit, "Loading Race Type : Circuit"},
        {"LapKnockout", RT::LapKnockout, "Loading Race Type : LapKnockout"},
        {"TimeTrial", RT::TimeTrial, "Loading Race Type : TimeTrial"},
        {"SpeedTrap", RT::SpeedTrap, "Loading Race Type : SpeedTrap"},
        {"Checkpoints", RT::Checkpoints, "Loading Race Type : Checkpoints"},
        {"Elimination", RT::Elimination, "Loading Race Type : Elimination"},
        {"Drift", RT::Drift, "Loading Race Type : Drift"},
        {"", RT::SpeedTrap, "Race type was not loaded"},
        {"Sprint", RT::SpeedTrap, nullptr},
        {"drift", RT::SpeedTrap, nullptr},
    };
    for (const Case& c : cases) {
        RaceWorld w;
        Preferences::SetString("RaceType", c.stored);
        LogCapture log;
        RaceSetup s = LoadingSetup();
        s.type = RT::SpeedTrap;  // the scene's own kind
        w.Build(s);
        EXPECT_EQ(w.race->_raceType, c.expected) << c.stored;
        if (c.log) {
            // Counted, not just searched for, so that loading twice would fail.
            EXPECT_EQ(log.Count(c.log), 1) << c.stored;
        } else {
            // The loaded and the not-loaded message write "Type" and "type" differently, so both
            // spellings must be absent.
            EXPECT_FALSE(racetest::Mentions(log, "Race Type")) << c.stored;
            EXPECT_FALSE(racetest::Mentions(log, "Race type")) << c.stored;
        }
    }
}

// The racer count is the stored opponents plus the player, so -10 gives -9. Loading caps it at 100
// but sets no lower limit, and copies the laps as they are. Spawning then holds the laps between 1
// and 1000 and the racers between 1 and the 6 spawn points: 5000 laps become 1000, and 7 opponents
// become 8 racers, then 6. The log shows the sum before the cap, 2147483648 for INT_MAX, which
// needs a type wider than int.
TEST(StoredRacePreferences, LapsAndOpponentsAreCopiedThenClampedWhenSpawning) {
    struct Case {
        int laps, opponents;
        const char* lapsLog;
        const char* racersLog;
        int lapsLoaded, racersLoaded;  // straight after loading
        int lapsRacing, racersRacing;  // after spawning on 6 spawn points
    };
    const Case cases[] = {
        {3, 3, "Loading Laps : 3", "Loading Racers : 4", 3, 4, 3, 4},
        {0, 0, "Loading Laps : 0", "Loading Racers : 1", 0, 1, 1, 1},
        {-5, -10, "Loading Laps : -5", "Loading Racers : -9", -5, -9, 1, 1},
        {5000, 7, "Loading Laps : 5000", "Loading Racers : 8", 5000, 8, 1000, 6},
        // A billion opponents, and the largest int: never wraps to a negative count.
        {INT_MAX, 1000000000, "Loading Laps : 2147483647", "Loading Racers : 1000000001", INT_MAX, 100, 1000,
         6},
        {INT_MIN, INT_MAX, "Loading Laps : -2147483648", "Loading Racers : 2147483648", INT_MIN, 100, 1, 6},
    };
    for (const Case& c : cases) {
        RaceWorld w;
        Preferences::SetInt("Laps", c.laps);
        Preferences::SetInt("Opponents", c.opponents);
        LogCapture log;
        RaceSetup s = LoadingSetup();
        // Six places are fewer than the cap of 100, so the two limits show up as different
        // numbers.
        s.spawnPoints = 6;
        s.playerStartRank = 1;
        w.Build(s);
        EXPECT_TRUE(log.Contains(LogLevel::Info, c.lapsLog)) << c.laps;
        EXPECT_TRUE(log.Contains(LogLevel::Info, c.racersLog)) << c.opponents;
        EXPECT_EQ(w.race->totalLaps, c.lapsLoaded);
        EXPECT_EQ(w.race->totalRacers, c.racersLoaded);
        // The first frame spawns the racers and applies the clamps; the checks above had to come
        // before it.
        w.Frame();
        EXPECT_EQ(w.race->totalLaps, c.lapsRacing) << c.laps;
        EXPECT_EQ(w.race->totalRacers, c.racersRacing) << c.opponents;
        EXPECT_EQ(static_cast<int>(w.Racers().size()), c.racersRacing);
    }
}

// Stored values are not converted: the text "5" is no lap count, and even the float 7.0 is refused
// as a number of opponents. Each refused key leaves its setting alone and is logged exactly once.
TEST(StoredRacePreferences, ValuesOfTheWrongTypeKeepTheSceneSettings) {
    RaceWorld w;
    Preferences::SetString("Laps", "5");
    Preferences::SetFloat("Opponents", 7.0f);
    Preferences::SetInt("RaceType", 6);
    Preferences::SetInt("AiDifficulty", 3);
    Preferences::SetInt("PlayerName", 12);
    LogCapture log;
    RaceSetup s = LoadingSetup();
    s.type = RT::Circuit;
    // Chosen to differ from what the stored values would give, 5 laps and 8 racers, so a value
    // taken by mistake would show.
    s.totalRacers = 3;
    s.configure = [](RaceManager& rm) { rm.totalLaps = 2; };
    w.Build(s);
    EXPECT_EQ(w.race->totalLaps, 2);
    EXPECT_EQ(w.race->totalRacers, 3);
    EXPECT_EQ(w.race->_raceType, RT::Circuit);
    EXPECT_EQ(w.race->aiDifficulty, D::Custom);
    EXPECT_EQ(w.race->playerName, "You");
    // Only Laps and Opponents are numbers; the other three keys are expected to complain about a
    // missing text.
    for (const char* key : {"Laps", "Opponents", "RaceType", "AiDifficulty", "PlayerName"})
        EXPECT_EQ(log.Count(std::string("Stored race preference \"") + key + "\" is not " +
                            (std::string(key) == "Laps" || std::string(key) == "Opponents" ? "a whole number"
                                                                                           : "a text") +
                            "; the scene's setting stays."),
                  1)
            << key;
    w.Frames(2);  // and the race still starts its countdown
    // Either state will do, since the countdown may still be running or have already moved the
    // race on.
    EXPECT_TRUE(w.race->startCountdown || w.race->_raceState == RaceManager::RaceState::Racing);
}

// A stored vehicle the game does not have leaves the scene's vehicle (with a warning naming the
// key), so the race still starts; a stored name longer than a race shows is cut.
TEST(StoredRacePreferences, PlayerNameAndVehicle) {
    // A stored vehicle name is looked up below PlayerVehicles/, so "TestBike" finds this template.
    engine::Resources::RegisterTemplate(
        "PlayerVehicles/TestBike", [](engine::GameObject& root) { root.AddComponent<Vorn::Statistics>(); });
    // The first letter takes two bytes in UTF-8. The cut counts letters, so 24 of them are this
    // one and 23 x, not 22.
    const std::string longName = "Ş" + std::string(40, 'x');
    struct Case {
        std::string vehicle;
        std::string name;
        bool vehicleFound;
        std::string expectedName;
        const char* warning;  // null: none
    };
    const Case cases[] = {
        {"TestBike", "Ada", true, "Ada", nullptr},
        {"NoSuchBike", "", false, "You",
         "Stored race preference \"PlayerVehicle\" names no vehicle (\"NoSuchBike\")"},
        {"../../settings/layers", "Bo", false, "Bo",
         "Stored race preference \"PlayerVehicle\" names no vehicle"},
        {std::string(100000, 'b'), "Cy", false, "Cy",
         "Stored race preference \"PlayerVehicle\" is longer than 200"},
        {"TestBike", longName, true, "Ş" + std::string(23, 'x'),
         "Stored race preference \"PlayerName\" is cut to 24 letters."},
    };
    for (const Case& c : cases) {
        // Shortened, as one of the vehicle names is 100000 characters long and would flood a
        // failure message.
        SCOPED_TRACE(c.vehicle.substr(0, 30) + " / " + c.name.substr(0, 30));
        RaceWorld w;
        Preferences::SetString("PlayerVehicle", c.vehicle);
        Preferences::SetString("PlayerName", c.name);
        engine::GameObject* sceneCar = nullptr;
        LogCapture log;
        RaceSetup s = LoadingSetup();
        // Remembers the scene's own vehicle before loading can replace it; comparing pointers
        // later shows whether it was replaced.
        s.configure = [&](RaceManager& rm) { sceneCar = rm.playerCar.get(); };
        w.Build(s);
        // A name longer than 200 characters is turned down with its own warning, so the usual
        // loading line is not asked for.
        if (c.vehicle.size() <= 200) {
            EXPECT_TRUE(log.Contains(LogLevel::Info, "Loading Player Vehicle : " + c.vehicle));
        }
        EXPECT_EQ(w.race->playerCar.get() != sceneCar, c.vehicleFound);
        EXPECT_TRUE(w.race->playerCar);
        EXPECT_EQ(w.race->playerName, c.expectedName);
        // An empty stored name is passed over without a log line, and the player stays "You".
        EXPECT_EQ(racetest::Mentions(log, "Loading Player Name"), c.name != "");
        // A bad value must give exactly one warning, and a good one none.
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warning ? 1 : 0);
        if (c.warning) {
            EXPECT_TRUE(racetest::Mentions(log, c.warning)) << c.warning;
        }
        w.Frame();
        // Had the failed lookup emptied playerCar, spawning would report this error and the player
        // would be missing from the grid.
        EXPECT_EQ(racetest::CountAt(log, LogLevel::Error, "Please add a player vehicle!"), 0);
        EXPECT_EQ(static_cast<int>(w.Racers().size()), 4);
    }
    // Registered templates do not belong to a RaceWorld, so this one would stay behind for later
    // tests.
    engine::Resources::UnregisterTemplate("PlayerVehicles/TestBike");
}

// The flag alone is not enough: without the component one warning is logged, and the stored 9 laps
// do not replace the scene's 3.
TEST(StoredRacePreferences, LoadingWithoutADataLoaderWarnsAndKeepsTheScene) {
    RaceWorld w;
    Preferences::SetInt("Laps", 9);
    LogCapture log;
    RaceSetup s = LoadingSetup();
    s.dataLoader = false;
    w.Build(s);
    EXPECT_EQ(racetest::CountAt(log, LogLevel::Warning,
                                "Add a DataLoader component to your scene to load race preferences!"),
              1);
    EXPECT_EQ(w.race->totalLaps, 3);
}

// The reverse of the test above: the component is there but the flag is off, so the 9 laps are
// ignored.
TEST(StoredRacePreferences, NothingIsLoadedUnlessAsked) {
    RaceWorld w;
    Preferences::SetInt("Laps", 9);
    RaceSetup s = LoadingSetup();
    s.loadRacePreferences = false;
    w.Build(s);
    EXPECT_EQ(w.race->totalLaps, 3);
}

// ---- the kit currency ----

TEST(KitCurrency, FirstStartGetsTheStartingBalanceAndStoresIt) {
    // After the reset no balance is stored, so LoadCurrency uses the starting 100000 and writes it
    // back.
    racetest::ResetProcessState();
    PlayerData::LoadCurrency();
    EXPECT_EQ(PlayerData::currency, 100000);
    // The fallback of -1 would come back if the starting balance had been set only in memory.
    EXPECT_EQ(Preferences::GetInt("Currency", -1), 100000);
    Preferences::SetInt("Currency", 250);
    PlayerData::LoadCurrency();
    EXPECT_EQ(PlayerData::currency, 250);
    racetest::ResetProcessState();
}

// The 1000 in memory is out of date and is dropped: 5000 from the store plus 250 gives 5250, which
// then goes to both places.
TEST(KitCurrency, AddReadsTheStoreFirst) {
    racetest::ResetProcessState();
    PlayerData::currency = 1000;
    Preferences::SetInt("Currency", 5000);  // another component changed the stored balance
    PlayerData::AddCurrency(250);
    EXPECT_EQ(PlayerData::currency, 5250);
    EXPECT_EQ(Preferences::GetInt("Currency"), 5250);
    racetest::ResetProcessState();
}

// The balance must be above zero, but it need not cover the amount: 100 less 500 gives -400, while
// 0 and -50 stay as they are. Unlike AddCurrency, this starts from the balance in memory.
TEST(KitCurrency, DeductOnlyFromAPositiveBalance) {
    struct Case {
        int balance, amount, expected;
    };
    const Case cases[] = {{100, 500, -400}, {0, 500, 0}, {-50, 10, -50}, {1000, 250, 750}};
    for (const Case& c : cases) {
        racetest::ResetProcessState();
        PlayerData::currency = c.balance;
        PlayerData::DeductCurrency(c.amount);
        EXPECT_EQ(PlayerData::currency, c.expected) << c.balance << " - " << c.amount;
        // The unusual fallback would show a missing key, so this also proves that an unchanged
        // balance is written to the store.
        EXPECT_EQ(Preferences::GetInt("Currency", 12345), c.expected);
    }
    racetest::ResetProcessState();
}

// Adding 1000 to INT_MAX - 10 stops at INT_MAX instead of wrapping round. The first deduction
// takes 5 to 5 - INT_MAX, which still fits in an int, and the second is refused because the
// balance is now negative.
TEST(KitCurrency, SumsStopAtTheEndsOfTheStoredNumber) {
    racetest::ResetProcessState();
    Preferences::SetInt("Currency", INT_MAX - 10);
    PlayerData::AddCurrency(1000);
    EXPECT_EQ(PlayerData::currency, INT_MAX);
    PlayerData::currency = 5;
    PlayerData::DeductCurrency(INT_MAX);
    PlayerData::DeductCurrency(INT_MAX);  // no longer positive: unchanged
    EXPECT_EQ(PlayerData::currency, 5 - INT_MAX);
    racetest::ResetProcessState();
}

// Records and unlocks are removed along with the money, after which the starting balance is set
// and stored again, so Currency is the one key here that exists afterwards.
TEST(KitCurrency, ClearDataWipesEveryKey) {
    racetest::ResetProcessState();
    Preferences::SetInt("Currency", 7);
    Preferences::SetString("BestTimeTrack1", "01:00:00");
    PlayerData::Unlock("Bike2");
    EXPECT_EQ(Preferences::GetInt("Bike2"), 1);
    LogCapture log;
    PlayerData::ClearData();
    EXPECT_FALSE(Preferences::HasKey("BestTimeTrack1"));
    EXPECT_FALSE(Preferences::HasKey("Bike2"));
    EXPECT_EQ(PlayerData::currency, 100000);
    EXPECT_EQ(Preferences::GetInt("Currency"), 100000);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Player data has been reset."));
    racetest::ResetProcessState();
}

}  // namespace
