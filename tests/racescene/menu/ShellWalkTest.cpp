// A player's walk through the shell: entry screen, main menu, race menu, a race and back.
#include "menu/MenuFixture.h"

#include "car/Car_Controller.h"
#include "menu/MenuManager.h"
#include "menu/MenuNavigator.h"
#include "progress/Statistics.h"
#include "race/RaceManager.h"
#include "ui/RaceUI.h"

namespace {

using engine::KeyCode;
using engine::Preferences;
using menu_test::ShellTest;

// Prefix of the widget paths below the race menu's canvas. It is a plain character pointer, so
// each use wraps it in std::string before appending with +.
constexpr const char* kRaceMenu = "RaceMenuCanvas/";

// Runs frames until the race manager reaches the state (or the time runs out).
bool RunUntil(engine::Engine& eng, RaceManager::RaceState state, float seconds) {
    // The time limit is turned into a number of frames at 0.02 s each: 60 s gives 3000 frames and
    // 400 s gives 20000.
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
        eng.RunFrame();
        // The manager is fetched again after each frame instead of being kept, so a scene change
        // during the wait leaves no stale pointer here. A null manager just counts as not there
        // yet.
        RaceManager* race = RaceManager::instance.get();
        if (race && race->_raceState == state) return true;
    }
    // Running out of frames is reported, not asserted, so callers wrap the call in ASSERT_TRUE to
    // stop there.
    return false;
}

// Follows one session from start to end. Choices go in through widgets, then come out twice: as
// stored keys once the race scene is loaded, and as fields of the race manager that read them.
TEST_F(ShellTest, KeysAndTapsWalkFromTheEntryScreenThroughAnEliminationRaceBackToTheMenu) {
    ASSERT_TRUE(eng.LoadSceneNow("giris"));
    eng.RunFrame();
    // The entry screen starts with PLAY focused: Return presses it.
    Key(KeyCode::Return);
    ASSERT_EQ(scene().name(), "MainMenu");
    Key(KeyCode::Return);  // RACE is focused first on the main menu
    ASSERT_EQ(scene().name(), "RaceMenu");
    eng.RunFrame();

    auto* menu = scene().FindObjectOfType<Vorn::MenuManager>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(PlayerData::currency, 100000) << "a first start is given the starting currency";
    // Race kind: Circuit -> ... -> Elimination with the step button.
    while (Text(std::string(kRaceMenu) + "RaceTypeRow/Stepper/Value") != "Elimination")
        Tap(std::string(kRaceMenu) + "RaceTypeRow/Stepper/Next");
    // Seven opponents plus the player make the 8 racers expected of the race manager and of the
    // Statistics count further down.
    Widget<engine::Slider>(std::string(kRaceMenu) + "OpponentsRow/OpponentsSlider")->SetValue(7);
    Tap(std::string(kRaceMenu) + "DifficultyRow/Stepper/Next");  // Medium -> Hard
    EXPECT_EQ(Text(std::string(kRaceMenu) + "DifficultyRow/Stepper/Value"), "Hard");

    // A bike that has to be bought: racing is refused until it is.
    Tap(std::string(kRaceMenu) + "VehicleCard/Stepper/Next");
    const menu::VehicleEntry* bike = menu->vehicle();
    ASSERT_NE(bike, nullptr);
    ASSERT_GT(bike->price, 0);
    // The refusal is checked on both paths, the greyed button and a direct StartRace call, because
    // disabling the button alone would not stop the call.
    EXPECT_FALSE(Widget<engine::Button>(std::string(kRaceMenu) + "RaceButton")->interactable);
    EXPECT_FALSE(menu->StartRace());
    Tap(std::string(kRaceMenu) + "VehicleCard/BuyButton");
    EXPECT_EQ(PlayerData::currency, 100000 - bike->price);
    // The purchase has to reach the stored value too, not just the currency in memory.
    EXPECT_EQ(Preferences::GetInt("Currency"), 100000 - bike->price);
    EXPECT_EQ(Text(std::string(kRaceMenu) + "VehicleCard/State"), "Owned");
    // Copied while the race menu is still loaded: the name is compared after the tap below has
    // changed the scene, when the menu's entry should no longer be read.
    const std::string bikeName = bike->name;

    Tap(std::string(kRaceMenu) + "RaceButton");
    ASSERT_EQ(scene().name(), "CoastCircuit");
    // Exactly the race keys, with their types.
    EXPECT_EQ(Preferences::GetString("RaceType"), "Elimination");
    EXPECT_EQ(Preferences::GetInt("Opponents"), 7);
    EXPECT_EQ(Preferences::GetString("AiDifficulty"), "Hard");
    EXPECT_EQ(Preferences::GetString("PlayerVehicle"), bikeName);
    // Nothing on this walk touched the laps, so 3 is the value the menu came up with by itself.
    EXPECT_EQ(Preferences::GetInt("Laps"), 3);
    EXPECT_TRUE(Preferences::HasKey("PlayerName"));

    // The race took them.
    RaceManager* race = RaceManager::instance.get();
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->_raceType, RaceManager::RaceType::Elimination);
    EXPECT_EQ(race->totalRacers, 8);
    EXPECT_EQ(race->aiDifficulty, AiDifficulty::Hard);
    eng.RunFrame();
    engine::GameObject* player = scene().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetComponent<Vorn::Statistics>()->racerDetails.vehicleName, bikeName);
    EXPECT_EQ(static_cast<int>(scene().FindObjectsOfType<Vorn::Statistics>().size()), 8);

    // Nobody rides the player's bike: it is last when the first elimination comes.
    ASSERT_TRUE(RunUntil(eng, RaceManager::RaceState::KnockedOut, 60));
    EXPECT_EQ(Text("RaceHud/Canvas/FailRacePanel/FailTitle"), "ELIMINATED");
    Tap("RaceHud/Canvas/FailRacePanel/ExitButton");
    // Gives the fade up to 120 frames and stops as soon as the main menu is there. If it never
    // arrives, the check below fails with its message.
    for (int i = 0; i < 120 && scene().name() != "MainMenu"; ++i) eng.RunFrame();
    EXPECT_EQ(scene().name(), "MainMenu") << "Exit fades out and returns to the main menu";

    // And out: back to the entry screen, then quit.
    Key(KeyCode::Escape);
    ASSERT_EQ(scene().name(), "giris");
    Key(KeyCode::Escape);
    EXPECT_TRUE(engine::Application::quitRequested());
}

// Checks a win from the rewards configured in the race scene through to the currency, the stored
// unlock, the panel texts and the button that leads on.
TEST_F(ShellTest, AWonRacePaysItsRewardUnlocksTheNextTrackAndNextGoesThere) {
    ASSERT_TRUE(eng.LoadSceneNow("RaceMenu"));
    eng.RunFrame();
    auto* menu = scene().FindObjectOfType<Vorn::MenuManager>();
    ASSERT_NE(menu, nullptr);
    // With no opponents the player's bike cannot be beaten, so the result does not depend on how
    // well the AI rides.
    menu->SetOpponents(0);
    menu->SetLaps(1);
    ASSERT_EQ(menu->track()->scene, "CoastCircuit");
    // Taken before the race because the reward is checked as a difference, whatever the currency
    // was at the start.
    const int before = PlayerData::currency;
    ASSERT_TRUE(menu->StartRace());
    eng.RunFrame();
    ASSERT_EQ(scene().name(), "CoastCircuit");
    RaceManager* race = RaceManager::instance.get();
    ASSERT_NE(race, nullptr);
    ASSERT_FALSE(race->raceRewards.empty());
    // Entry 0 is the reward for first place. It is copied because it is still needed for the
    // checks after the race.
    const RaceRewards first = race->raceRewards[0];
    ASSERT_FALSE(first.trackUnlock.empty()) << "a win on the first track opens the next";
    // The unlock must not be stored yet, or finding 1 after the race would prove nothing.
    EXPECT_NE(Preferences::GetInt(first.trackUnlock), 1);

    // The AI rides the player's bike round; alone on the track it wins.
    eng.RunFrame();
    // Swaps the player's control for an AI rider on the same object, which keeps its Player tag.
    // The finish therefore still counts as the player's own and earns the reward.
    scene().FindWithTag("Player")->GetComponent<Vorn::Statistics>()->AIMode();
    ASSERT_TRUE(RunUntil(eng, RaceManager::RaceState::Complete, 400));
    EXPECT_EQ(PlayerData::currency, before + first.currency);
    EXPECT_EQ(Preferences::GetInt("Currency"), before + first.currency);
    EXPECT_EQ(Preferences::GetInt(first.trackUnlock), 1);
    // The amount is written out here, so this line pins the reward at 5000 and its thousands
    // separator, while the checks above follow first.currency whatever it is.
    EXPECT_EQ(Text("RaceHud/Canvas/RaceCompletePanel/RewardCurrency"), "You won : 5,000 Cr");
    EXPECT_EQ(Text("RaceHud/Canvas/RaceCompletePanel/RewardTrack"), "You Unlocked : " + first.trackUnlock);
    EXPECT_EQ(Text("RaceHud/Canvas/RaceCompletePanel/ExitButtonCaption"), "Menu");

    EXPECT_EQ(Text("RaceHud/Canvas/RaceCompletePanel/GarageButtonCaption"), "Garage");
    Tap("RaceHud/Canvas/RaceCompletePanel/NextButton");
    EXPECT_NE(scene().name(), "CoastCircuit") << "Next goes to the track the win opened";
    ASSERT_NE(RaceManager::instance.get(), nullptr);
}

TEST_F(ShellTest, TheRaceMenuSellsTheCarsTooAndABoughtCarTakesTheGrid) {
    ASSERT_TRUE(eng.LoadSceneNow("RaceMenu"));
    eng.RunFrame();
    auto* menu = scene().FindObjectOfType<Vorn::MenuManager>();
    ASSERT_NE(menu, nullptr);
    int cars = 0;
    // Adds the car flag of each entry, which counts the cars on offer.
    for (const auto& v : menu->vehicles()) cars += v.car;
    // Needed before the loop below: with no car in the list it would step through the vehicles
    // without end.
    ASSERT_GE(cars, 1);
    while (!menu->vehicle()->car) menu->NextVehicle();
    const std::string car = menu->vehicle()->name;
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins with these words.
    EXPECT_EQ(Text("RaceMenuCanvas/VehicleCard/Info").rfind("Car, top speed ", 0), 0u);
    // Buying comes first because StartRace refuses a vehicle that is not owned.
    ASSERT_TRUE(menu->BuyVehicle());
    ASSERT_TRUE(menu->StartRace());
    eng.RunFrames(2);
    ASSERT_EQ(scene().name(), "CoastCircuit");
    engine::GameObject* player = scene().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->name, car);
    EXPECT_NE(player->GetComponent<Car_Controller>(), nullptr);
}

// No race is run: the results panel is switched on by hand, so this covers the Garage button and
// not how the panel comes to be shown.
TEST_F(ShellTest, TheResultsLeadToTheGarage) {
    ASSERT_TRUE(eng.LoadSceneNow("CoastCircuit"));
    eng.RunFrame();
    At("RaceHud/Canvas/RaceCompletePanel")->SetActive(true);  // as at the end of a race
    Tap("RaceHud/Canvas/RaceCompletePanel/GarageButton");
    EXPECT_EQ(scene().name(), "garaj");
}

TEST_F(ShellTest, EveryScreenHasAWayBack) {
    struct Case {
        const char* scene;
        const char* backTo;  // empty: back quits
    };
    for (const Case& c : {Case{"RaceMenu", "MainMenu"}, Case{"MainMenu", "giris"}, Case{"giris", ""}}) {
        // The quit request is static and outlasts a scene load. Clearing it keeps an earlier
        // request from passing the last case by itself.
        engine::Application::ClearQuit();
        ASSERT_TRUE(eng.LoadSceneNow(c.scene));
        eng.RunFrame();
        Key(KeyCode::Escape);
        // Looks at the first character: an empty string starts with the terminating zero and
        // selects the quit check.
        if (*c.backTo)
            EXPECT_EQ(scene().name(), c.backTo) << c.scene;
        else
            EXPECT_TRUE(engine::Application::quitRequested()) << c.scene;
    }
}

}  // namespace
