// The scenes of the game's shell and the one way between them: every screen changes scene through
// load-scene-by-name with one of these names. A race scene is named after its track file.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Core.h"

namespace menu {

inline constexpr const char* kEntryScene = "giris";
inline constexpr const char* kMainMenuScene = "MainMenu";
inline constexpr const char* kRaceMenuScene = "RaceMenu";
inline constexpr const char* kGarageScene = "garaj";
inline constexpr const char* kFreeRideScene = "FreeRide";    // the free-ride world
inline constexpr const char* kLevelMenuScene = "LevelMenu";  // level choice, upgrades, career
inline constexpr const char* kLevelsScene = "Levels";        // the numbered driving levels

// Leaves the current scene for the main menu at the end of this frame (the replay panel's and
// the results' way out of a race).
void ReturnToMainMenu();

// What the folders above the menu add to the main menu once it is built (the garage's adverts and
// daily gift): each runs, in the order added, with the scene and the menu's parts.
struct MainMenuParts {
    engine::GameObject* canvas = nullptr;
    engine::GameObject* manager = nullptr;  // tagged "Manager"
    engine::GameObject* adverts = nullptr;  // the advert container the menu hides when "ads" is 1
};
using MainMenuExtra = std::function<void(engine::Scene&, const MainMenuParts&)>;
void AddMainMenuExtra(MainMenuExtra extra);
void AddMainMenuExtras(engine::Scene& scene, const MainMenuParts& parts);

}  // namespace menu
