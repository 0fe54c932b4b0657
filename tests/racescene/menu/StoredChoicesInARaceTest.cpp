// The shell's stored choices carried into a race scene: screen effects, sound off, the race
// menu's keys.
#include "menu/MenuFixture.h"

#include "menu/MenuManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Bloom.h"
#include "platform/render/SunShafts.h"

namespace {

using engine::Preferences;
using menu_test::ShellTest;
using Vorn::MenuManager;

// Prefix of the paths to the toggles in the main menu's settings panel.
constexpr const char* kPanel = "MainMenuCanvas/SettingsPanel/Box/";

// Loads the race menu afresh and returns its manager. It uses EXPECT because the ASSERT macros
// return without a value and would not compile in a function that returns a pointer. The pointer
// is good only until the next scene load.
MenuManager* OpenRaceMenu(engine::Engine& eng) {
    EXPECT_TRUE(eng.LoadSceneNow("RaceMenu"));
    eng.RunFrame();
    return eng.scene().FindObjectOfType<MenuManager>();
}

// Follows both effects from toggle to stored key, to the menu's own camera and to a race camera,
// then clears the keys and loads the race again to see the opposite.
TEST_F(ShellTest, ScreenEffectTogglesAreStoredAtTheEndOfTheFrameAndAppliedInTheNextScene) {
    ASSERT_TRUE(eng.LoadSceneNow("MainMenu"));
    eng.RunFrame();
    Tap("MainMenuCanvas/SettingsButton");
    eng.RunFrame();
    struct Case {
        const char* toggle;
        const char* key;
    };
    // Pairs each toggle's object name with the key it is stored under; the two names differ, so
    // neither can be derived from the other.
    for (const Case& c : {Case{"SunShafts", "Shaft"}, Case{"Bloom", "amplifyColor"}}) {
        auto* t = Widget<engine::Toggle>(std::string(kPanel) + c.toggle);
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->isOn()) << "effects start off";
        t->SetIsOn(true);
        // Checked on both sides of a single frame: the key is absent right after the change and
        // present once RunFrame has finished.
        EXPECT_FALSE(Preferences::HasKey(c.key)) << c.key << " waits for the end of the frame";
        eng.RunFrame();
        // An effect that is on is stored as 3, not 1; the second half of the test uses 0 for off.
        EXPECT_EQ(Preferences::GetInt(c.key), 3) << c.key;
    }
    engine::GameObject* menuCamera = At("MenuCamera");
    EXPECT_TRUE(menuCamera->GetComponent<engine::SunShafts>()->enabled());
    EXPECT_TRUE(menuCamera->GetComponent<engine::Bloom>()->enabled());

    // The race's camera starts with both on, the ambient sound as stored.
    ASSERT_TRUE(eng.LoadSceneNow("CoastCircuit"));
    eng.RunFrame();
    engine::GameObject* raceCamera = At("Cameras/PlayerCamera");
    ASSERT_NE(raceCamera, nullptr);
    EXPECT_TRUE(raceCamera->GetComponent<engine::SunShafts>()->enabled());
    EXPECT_TRUE(raceCamera->GetComponent<engine::Bloom>()->enabled());
    EXPECT_TRUE(At("AmbientSound")->GetComponent<engine::AudioSource>()->isPlaying())
        << "the first-run default stores ambient sound on";

    // Off again: a new scene starts without them and without the ambient sound.
    Preferences::SetInt("Shaft", 0);
    Preferences::SetInt("amplifyColor", 0);
    Preferences::SetInt("AmbientSound", 0);
    ASSERT_TRUE(eng.LoadSceneNow("CoastCircuit"));
    eng.RunFrame();
    // Looked up again because the load above replaced the scene that the earlier camera belonged
    // to.
    raceCamera = At("Cameras/PlayerCamera");
    EXPECT_FALSE(raceCamera->GetComponent<engine::SunShafts>()->enabled());
    EXPECT_FALSE(raceCamera->GetComponent<engine::Bloom>()->enabled());
    EXPECT_FALSE(At("AmbientSound")->GetComponent<engine::AudioSource>()->isPlaying());
}

TEST_F(ShellTest, SoundOffStartsTheMenuSilentAndSilencesTheRaceToo) {
    // The value 1 means sound off and 0 means sound on, as the check after the button tap shows.
    Preferences::SetInt("ses", 1);
    ASSERT_TRUE(eng.LoadSceneNow("MainMenu"));
    eng.RunFrame();
    EXPECT_EQ(engine::AudioListener::volume(), 0);
    EXPECT_TRUE(At("MainMenuCanvas/BottomBar/SoundOnButton")->activeSelf());
    EXPECT_FALSE(At("MainMenuCanvas/BottomBar/SoundOffButton")->activeSelf());

    ASSERT_TRUE(eng.LoadSceneNow("CoastCircuit"));
    // Several frames, so that the race's own volume handling gets its chance to overwrite the
    // silence.
    eng.RunFrames(5);
    EXPECT_EQ(engine::AudioListener::volume(), 0) << "the race's master volume does not turn it back on";

    ASSERT_TRUE(eng.LoadSceneNow("MainMenu"));
    eng.RunFrame();
    Tap("MainMenuCanvas/BottomBar/SoundOnButton");
    EXPECT_EQ(engine::AudioListener::volume(), 1);
    EXPECT_EQ(Preferences::GetInt("ses"), 0);
    EXPECT_TRUE(At("MainMenuCanvas/BottomBar/SoundOffButton")->activeSelf())
        << "the button shows what it will do next";
}

// Makes choices in one visit to the menu, starts a race to store them, then opens the menu again
// and reads them from its widgets.
TEST_F(ShellTest, TheRaceMenuOpensOnTheLastChoicesAndClampsStoredOnes) {
    MenuManager* m = OpenRaceMenu(eng);
    m->NextRaceType(-1);  // Circuit wraps back to Drift
    // Too many and too few are both limited, not refused: 250 opponents become kMaxOpponents,
    // shown as 99 on the second visit, and 0 laps become 1.
    m->SetOpponents(250);
    m->SetLaps(0);
    // One step back from Medium gives Easy.
    m->NextDifficulty(-1);
    m->NextControlType();
    m->SetAutoAcceleration(true);
    m->SetMasterVolume(0.4f);
    EXPECT_EQ(m->opponents, MenuManager::kMaxOpponents);
    EXPECT_EQ(m->laps, 1);
    // StartRace is the step that stores the choices, so the keys are read only after it.
    ASSERT_TRUE(m->StartRace());
    EXPECT_EQ(Preferences::GetString("RaceType"), "Drift");
    EXPECT_EQ(Preferences::GetString("AiDifficulty"), "Easy");
    EXPECT_EQ(Preferences::GetString("MobileControlType"), "Tilt");
    // This switch is stored as the text True and not as a number, so it has to be read with
    // GetString.
    EXPECT_EQ(Preferences::GetString("AutoAcceleration"), "True");
    EXPECT_FLOAT_EQ(Preferences::GetFloat("MasterVolume"), 0.4f);
    eng.RunFrame();
    ASSERT_EQ(scene().name(), "CoastCircuit");

    // The first manager went with its scene when the race was loaded, so the pointer is replaced
    // before it is used again.
    m = OpenRaceMenu(eng);
    EXPECT_EQ(Text("RaceMenuCanvas/RaceTypeRow/Stepper/Value"), "Drift");
    EXPECT_EQ(Text("RaceMenuCanvas/OpponentsRow/Value"), "99");
    EXPECT_EQ(Text("RaceMenuCanvas/DifficultyRow/Stepper/Value"), "Easy");
    EXPECT_EQ(Text("RaceMenuCanvas/ControlsRow/Stepper/Value"), "Tilt");
    EXPECT_TRUE(Widget<engine::Toggle>("RaceMenuCanvas/AccelRow/AutoAcceleration")->isOn());
}

}  // namespace
