// The driving levels' menu as a player meets it: reached from the main menu, levels past
// "TruckLevelNum" locked, an open one chosen and played, upgrades bought with the wallet and put on
// the level vehicle, the control choice stored, the career shown.
#include <gtest/gtest.h>

#include <string>

#include "levels/LevelCatalog.h"
#include "levels/LevelChoice.h"
#include "levels/LevelMenuScene.h"
#include "levels/LevelUpgrades.h"
#include "levels/UpgradeShop.h"
#include "menu/MenuScenes.h"
#include "menu/MenuWidgets.h"
#include "platform/input/Input.h"
#include "platform/leveltemplate/ParkingManager.h"
#include "platform/store/Preferences.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::Preferences;

// The tests load the real menu scenes, press buttons found by their path in the scene, and check
// what follows: stored keys, captions, and the scene that is open afterwards. Button() finds a
// widget, Caption() reads its text and Tap() presses it and lets the world run on. Preferences are
// cleared around each test, so a test that stores nothing first sees the game as on its first run.
struct LevelMenuTest : ::testing::Test {
    testing_support::HeadlessWorld world{engine::EngineOptions{.headless = true, .headlessDelta = 0.02f}};

    void SetUp() override {
        Preferences::DeleteAll();
        engine::Input::Reset();
    }
    void TearDown() override { Preferences::DeleteAll(); }
    engine::Button* Button(const std::string& path) {
        engine::GameObject* go = world.At(path);
        // A missing object is reported with its path, and null is returned so that Caption() and
        // Tap() can handle it themselves.
        EXPECT_NE(go, nullptr) << path;
        return go ? go->GetComponent<engine::Button>() : nullptr;
    }
    std::string Caption(const std::string& path) {
        engine::Button* b = Button(path);
        engine::Text* t = b ? menu::MenuWidgets::Caption(b) : nullptr;
        // The placeholder makes a failed comparison show that the caption was not found, instead
        // of crashing on a null text.
        return t ? t->text : "<missing>";
    }
    void Tap(const std::string& path) {
        engine::Button* b = Button(path);
        // This ASSERT leaves only Tap(), not the calling test, which goes on with its own checks.
        ASSERT_NE(b, nullptr);
        b->Press();
        // A press may ask for another scene; the two frames let that change happen before the
        // caller looks at the result.
        world.Frames(2);
    }
};

TEST_F(LevelMenuTest, TheMainMenuLeadsHereAndTheFirstRunOpensOneLevel) {
    ASSERT_TRUE(world.LoadScene(menu::kMainMenuScene));
    world.Frame();
    Tap("MainMenuCanvas/LevelsButton");
    ASSERT_EQ(world.scene().name(), levels::kLevelMenuScene);
    // The level menu needs a frame of its own to start before its keys and buttons are checked.
    world.Frame();
    EXPECT_EQ(Preferences::GetInt("TruckLevelNum"), 1) << "first-run defaults";
    EXPECT_TRUE(Button("LevelMenuCanvas/LevelSelection/Level1")->IsInteractable());
    EXPECT_EQ(Caption("LevelMenuCanvas/LevelSelection/Level1"), "1");
    // Numbered levels run from 1 to LevelCount() inclusive. With "TruckLevelNum" at 1, every one
    // from 2 up is locked and says so on a second line of its caption.
    for (int n = 2; n <= levels::LevelCount(); ++n) {
        const std::string path = "LevelMenuCanvas/LevelSelection/Level" + std::to_string(n);
        EXPECT_FALSE(Button(path)->IsInteractable()) << n;
        EXPECT_EQ(Caption(path), std::to_string(n) + "\nLOCKED");
    }
}

TEST_F(LevelMenuTest, AnOpenLevelIsPlayedAndALockedOneIsNot) {
    // Storing "FirstRun" keeps the first-run defaults from replacing the keys this test sets.
    Preferences::SetInt("FirstRun", 3);
    Preferences::SetInt("TruckLevelNum", 3);
    ASSERT_TRUE(world.LoadScene(levels::kLevelMenuScene));
    world.Frame();
    // The edge of the lock: with "TruckLevelNum" at 3, level 3 is still open and level 4 is the
    // first one shut.
    EXPECT_TRUE(Button("LevelMenuCanvas/LevelSelection/Level3")->IsInteractable());
    EXPECT_FALSE(Button("LevelMenuCanvas/LevelSelection/Level4")->IsInteractable());
    auto* choice = world.scene().FindObjectOfType<LevelChoice>();
    // Called directly, past the disabled button, to show that Choose() itself refuses a locked
    // level. The two frames below give a wrongly started scene change time to show.
    EXPECT_FALSE(choice->Choose(4));
    world.Frames(2);
    EXPECT_EQ(world.scene().name(), levels::kLevelMenuScene);
    Tap("LevelMenuCanvas/LevelSelection/Level3");
    EXPECT_EQ(world.scene().name(), "Levels");
    EXPECT_EQ(Preferences::GetInt("TruckLevelID"), 3);
    EXPECT_TRUE(world.At("Level3")->activeSelf());
    EXPECT_EQ(world.At("LevelCanvas/LevelInfo/Level")->GetComponent<engine::Text>()->text, "LEVEL 3");
}

TEST_F(LevelMenuTest, UpgradesAreBoughtWithTheWalletAndReachTheLevelVehicle) {
    Preferences::SetInt("FirstRun", 3);
    Preferences::SetInt("TruckID", 1);
    const auto& t = levels::DefaultUpgrades();
    // Exactly enough for two speed steps and one brake step. Each kind starts at price[1], which
    // is why that price is counted twice, and the wallet must end at 0.
    Preferences::SetInt("TotalMoney", t.price[1] + t.price[2] + t.price[1]);
    ASSERT_TRUE(world.LoadScene(levels::kLevelMenuScene));
    world.Frame();
    EXPECT_EQ(Caption("LevelMenuCanvas/Upgrades/BuySpeed"), std::to_string(t.price[1]) + " $");
    Tap("LevelMenuCanvas/Upgrades/BuySpeed");
    Tap("LevelMenuCanvas/Upgrades/BuySpeed");
    Tap("LevelMenuCanvas/Upgrades/BuyBrake");
    // The digit in the key is the vehicle's number from "TruckID", not the level; the level is the
    // stored value.
    EXPECT_EQ(Preferences::GetInt("Speed1"), 2);
    EXPECT_EQ(Preferences::GetInt("Brake1"), 1);
    EXPECT_EQ(Preferences::GetInt("TotalMoney"), 0);
    Tap("LevelMenuCanvas/Upgrades/BuyEngine");
    EXPECT_EQ(Preferences::GetInt("Engine1"), 0) << "no money left";
    EXPECT_EQ(world.At("LevelMenuCanvas/Upgrades/Message")->GetComponent<engine::Text>()->text,
              "Not enough money");
    // Stored levels count from 0 and the shown ones from 1, so a stored 2 reads as 3 of 4. The
    // figure beside it is asked for with the stored level.
    EXPECT_EQ(world.At("LevelMenuCanvas/Upgrades/Level1")->GetComponent<engine::Text>()->text,
              "Speed  3/4   " + UpgradeShop::Figure(levels::UpgradeKind::Speed, 2));

    Tap("LevelMenuCanvas/LevelSelection/Practice");
    ASSERT_EQ(world.scene().name(), "Levels");
    world.Frames(2);
    // The vehicle is taken from the manager of the scene just loaded, after two frames in which
    // the upgrades are put on.
    VehicleController2017* car = ParkingManager::instance->vehicle.get();
    EXPECT_EQ(car->maxSpeed, t.maxSpeed[2]);
    EXPECT_EQ(car->brakePower, t.brakeUpgrade[1]);
    // The engine purchase was refused, so its level is still 0, and that level too has an entry in
    // the table.
    EXPECT_EQ(car->enginePower, t.enginePower[0]);
}

TEST_F(LevelMenuTest, TheControlChoiceIsStoredAndTheCareerShown) {
    Preferences::SetInt("FirstRun", 3);
    Preferences::SetInt("TotalPassed", 4);
    Preferences::SetInt("Coins", 730);
    ASSERT_TRUE(world.LoadScene(levels::kLevelMenuScene));
    world.Frame();
    EXPECT_EQ(world.At("LevelMenuCanvas/Career/PASSED")->GetComponent<engine::Text>()->text, "4");
    EXPECT_EQ(world.At("LevelMenuCanvas/Career/SCORE")->GetComponent<engine::Text>()->text, "730 $");
    // Two different choices in a row show that a later one replaces the stored value, 3 and then
    // 1, and that the caption of the current choice takes the accent colour.
    Tap("LevelMenuCanvas/VehicleCard/ControlTILT");
    EXPECT_EQ(Preferences::GetInt("ControlType"), 3);
    Tap("LevelMenuCanvas/VehicleCard/ControlARROWS");
    EXPECT_EQ(Preferences::GetInt("ControlType"), 1);
    EXPECT_EQ(menu::MenuWidgets::Caption(Button("LevelMenuCanvas/VehicleCard/ControlARROWS"))->color,
              menu::kAccentColor);
    Tap("LevelMenuCanvas/VehicleCard/NextVehicle");
    // Nothing was stored for the carousel, so it starts at 0 and one step stores 1. The card
    // changes with it: one entry goes on and the other off.
    EXPECT_EQ(Preferences::GetInt("TruckBilgi"), 1);
    EXPECT_TRUE(world.At("LevelMenuCanvas/VehicleCard/EntryRed")->activeSelf());
    EXPECT_FALSE(world.At("LevelMenuCanvas/VehicleCard/EntryBlue")->activeSelf());
}

}  // namespace
