// The stored settings: what the settings screen writes, when, and what the next scene does with it;
// the main menu's sound, advert and sky switches; the reset of all data; the first-run defaults.
#include "menu/MenuFixture.h"

#include "menu/MainUtility.h"
#include "menu/Settings.h"
#include "menu/SettingsLoader.h"
#include "menu/ayar.h"
#include "menu/kontrol.h"
#include "menu/kontrols.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/carphysics/DrivingBehaviour.h"
#include "platform/render/Bloom.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SunShafts.h"

namespace {

using engine::Preferences;
using menu_test::ShellTest;

// The path ends in a slash so that a control's name can follow it. It is a plain pointer, so it
// has to become a std::string before a literal can be added.
constexpr const char* kPanel = "MainMenuCanvas/SettingsPanel/Box/";

TEST_F(ShellTest, AmbientToggleStoresAndPlaysOrStopsTheSceneAmbientSound) {
    ASSERT_TRUE(eng.LoadSceneNow("MainMenu"));
    eng.RunFrame();
    auto* ambient = At("Sound/Ambient")->GetComponent<engine::AudioSource>();
    EXPECT_TRUE(ambient->isPlaying()) << "on from the first run";
    Tap("MainMenuCanvas/SettingsButton");
    eng.RunFrame();
    auto* toggle = Widget<engine::Toggle>(std::string(kPanel) + "AmbientSound");
    EXPECT_TRUE(toggle->isOn());
    toggle->SetIsOn(false);
    eng.RunFrame();
    // The toggle is stored as 0 for off and 3 for on, the same 3 that the first-run defaults
    // write. Code that reads or writes this key must not expect 1.
    EXPECT_EQ(Preferences::GetInt("AmbientSound"), 0);
    EXPECT_FALSE(ambient->isPlaying());
    toggle->SetIsOn(true);
    eng.RunFrame();
    EXPECT_EQ(Preferences::GetInt("AmbientSound"), 3);
    EXPECT_TRUE(ambient->isPlaying());
}

TEST_F(ShellTest, QualityDropDownStoresAndSwitchesTheLevelAndTheScreenRestoresIt) {
    ASSERT_TRUE(eng.LoadSceneNow("MainMenu"));
    eng.RunFrame();
    Tap("MainMenuCanvas/SettingsButton");
    eng.RunFrame();
    auto* quality = Widget<engine::Dropdown>(std::string(kPanel) + "Quality");
    EXPECT_EQ(quality->value(), engine::QualitySettings::GetQualityLevel())
        << "nothing stored: the level in use";
    // Moving to another value first makes sure that a change happens even when level 0 is already
    // in use: from 0 the steps are 1, then 0. From any other level the first call already selects
    // 0.
    quality->SetValue(quality->value() == 0 ? 1 : 0);
    quality->SetValue(0);
    EXPECT_EQ(Preferences::GetInt("Quality"), 0);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    quality->SetValue(2);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    Widget<engine::Dropdown>(std::string(kPanel) + "Resolution")->SetValue(1);
    EXPECT_EQ(Preferences::GetInt("Resolution"), 1);

    // Loading the scene again replaces its objects, so the pointers taken above must not be used
    // from here on. The controls are looked up by path once more, and can have the values 2 and 1
    // only from what was stored.
    ASSERT_TRUE(eng.LoadSceneNow("MainMenu"));
    eng.RunFrame();
    Tap("MainMenuCanvas/SettingsButton");
    eng.RunFrame();
    EXPECT_EQ(Widget<engine::Dropdown>(std::string(kPanel) + "Quality")->value(), 2);
    EXPECT_EQ(Widget<engine::Dropdown>(std::string(kPanel) + "Resolution")->value(), 1);
}

TEST_F(ShellTest, NoAdsHidesTheAdvertContainerFromTheNextStartNotAtOnce) {
    // The capture has to exist before the first load, since the message is logged while the scene
    // starts. One capture serves both loads because the two messages differ.
    engine::LogCapture log;
    ASSERT_TRUE(eng.LoadSceneNow("MainMenu"));
    eng.RunFrame();
    EXPECT_TRUE(log.Contains("reklamlar devamediyor"));
    EXPECT_TRUE(At("MainMenuCanvas/Adverts")->activeSelf());
    Tap("MainMenuCanvas/BottomBar/NoAdsButton");
    // The tap writes the key, but the container stays visible until a scene start reads it, which
    // is why the scene is loaded a second time below.
    EXPECT_EQ(Preferences::GetInt("ads"), 1);
    EXPECT_TRUE(At("MainMenuCanvas/Adverts")->activeSelf());
    ASSERT_TRUE(eng.LoadSceneNow("MainMenu"));
    eng.RunFrame();
    EXPECT_TRUE(log.Contains("reklamlar kaldırıldı"));
    EXPECT_FALSE(At("MainMenuCanvas/Adverts")->activeSelf());
}

TEST_F(ShellTest, SkyButtonsSwapTheSceneSky) {
    ASSERT_TRUE(eng.LoadSceneNow("MainMenu"));
    eng.RunFrame();
    auto* k = scene().FindObjectOfType<kontrol>();
    // The expected skies are taken from the scene's own kontrol, and comparing the shared pointers
    // checks that the very same material is in use, not one that looks like it.
    const std::pair<const char*, std::shared_ptr<engine::Material>> cases[] = {
        {"SkyDUSK", k->iki}, {"SkyNIGHT", k->uc}, {"SkyDAY", k->bir}};
    for (const auto& [button, sky] : cases) {
        Tap(std::string("MainMenuCanvas/BottomBar/") + button);
        EXPECT_EQ(engine::RenderSettings::skybox, sky) << button;
    }
    // If these two fields held one material, the loop could pass without the sky having changed
    // between them.
    EXPECT_NE(k->bir, k->iki);
}

TEST_F(ShellTest, ResetErasesEverythingOnTheSecondTapAndTheDefaultsComeBack) {
    // The seeded values differ from the first-run ones, so a default that came back can be told
    // from a value that was never erased.
    Preferences::SetInt("Currency", 5);
    Preferences::SetInt("0Exhaust2", 3);
    Preferences::SetInt("TruckLevelNum", 12);
    Preferences::SetInt("Shaft", 3);
    ASSERT_TRUE(eng.LoadSceneNow("MainMenu"));
    eng.RunFrame();
    Tap("MainMenuCanvas/SettingsButton");
    Tap(std::string(kPanel) + "ResetButton");
    EXPECT_EQ(Preferences::GetInt("Currency"), 5) << "the first tap only asks";
    Tap(std::string(kPanel) + "ResetButton");
    EXPECT_FALSE(Preferences::HasKey("0Exhaust2"));
    EXPECT_FALSE(Preferences::HasKey("Shaft"));
    // The test loads no scene after the second tap, so both the erasing and the writing of the
    // defaults must be finished by the end of that tap's frame.
    EXPECT_EQ(Preferences::GetInt("TruckLevelNum"), 1) << "levels are back to the first-run value";
    EXPECT_EQ(Preferences::GetInt("Currency"), PlayerData::startingCurrency);
}

TEST_F(ShellTest, FirstRunDefaultsAreWrittenOnceUntilTheStoreIsCleared) {
    // The result tells whether the defaults were written: true on an empty store, false once they
    // are there. No scene is loaded here, so the call meets the store just as SetUp emptied it.
    EXPECT_TRUE(MainUtility::WriteFirstRunDefaults(250));
    EXPECT_EQ(Preferences::GetInt("FirstRun"), 3);
    EXPECT_EQ(Preferences::GetInt("AmbientSound"), 3);
    EXPECT_EQ(Preferences::GetInt("TruckColor1"), 1);
    EXPECT_EQ(Preferences::GetInt("Coins"), 250);
    // The number in front is the vehicle, so this key covers the last one, and 10Ring0 below would
    // be one past the end.
    EXPECT_EQ(Preferences::GetInt("9tekerler0"), 3);
    EXPECT_EQ(Preferences::GetInt("0Stikerler0"), 3);
    EXPECT_FALSE(Preferences::HasKey("10Ring0")) << "vehicles 0 to 9";
    EXPECT_FALSE(Preferences::HasKey("Shaft")) << "screen effects start off";

    Preferences::SetInt("Coins", 999);
    EXPECT_FALSE(MainUtility::WriteFirstRunDefaults(250));
    EXPECT_EQ(Preferences::GetInt("Coins"), 999) << "a second start leaves the player's values";

    Preferences::DeleteAll();
    EXPECT_TRUE(MainUtility::WriteFirstRunDefaults(250));
    EXPECT_EQ(Preferences::GetInt("Coins"), 250);
}

TEST_F(ShellTest, MusicSliderSetsBothMusicSourcesEveryFrameWithoutStoringIt) {
    ASSERT_TRUE(eng.LoadSceneNow("MainMenu"));
    eng.RunFrame();
    Tap("MainMenuCanvas/SettingsButton");
    Widget<engine::Slider>(std::string(kPanel) + "MusicVolume")->SetValue(0.25f);
    // The volume reaches the sources in a frame, not in SetValue itself, so one has to run before
    // they are read.
    eng.RunFrame();
    EXPECT_FLOAT_EQ(At("Sound/Music")->GetComponent<engine::AudioSource>()->volume(), 0.25f);
    EXPECT_FLOAT_EQ(At("Sound/Music 2")->GetComponent<engine::AudioSource>()->volume(), 0.25f);
    ASSERT_TRUE(eng.LoadSceneNow("MainMenu"));
    eng.RunFrame();
    Tap("MainMenuCanvas/SettingsButton");
    EXPECT_FLOAT_EQ(scene().FindObjectOfType<ayar>(true)->musicvolume, 1)
        << "every panel starts at full volume";
}

}  // namespace

namespace {

TEST(Kontrols, SelectsTheSecondDrivingPresetWhenItsSceneStarts) {
    // The selection is static and outlives the engine made here, so it is saved now and put back
    // at the end for the tests that follow.
    const int before = carphysics::DrivingBehaviours::Selected();
    // Starting from preset 0 means that a 1 seen later can only have come from the component.
    carphysics::DrivingBehaviours::Select(0);
    engine::Engine eng{engine::EngineOptions{.headless = true}};
    eng.NewScene("Handling");
    eng.scene().CreateGameObject("Handling")->AddComponent<kontrols>();
    EXPECT_EQ(carphysics::DrivingBehaviours::Selected(), 0) << "not before the scene starts";
    eng.RunFrame();
    EXPECT_EQ(carphysics::DrivingBehaviours::Selected(), 1);
    carphysics::DrivingBehaviours::Select(before);
}

}  // namespace
