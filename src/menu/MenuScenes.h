// The scenes of the game's shell and the one way between them: every screen changes scene through
// load-scene-by-name with one of these names. A race scene is named after its track file.
#pragma once

#include <string>

namespace menu {

inline constexpr const char* kEntryScene = "giris";
inline constexpr const char* kMainMenuScene = "MainMenu";
inline constexpr const char* kRaceMenuScene = "RaceMenu";
inline constexpr const char* kGarageScene = "garaj";
inline constexpr const char* kFreeRideScene = "FreeRide";  // the free-ride world

// Leaves the current scene for the main menu at the end of this frame (the replay panel's and
// the results' way out of a race).
void ReturnToMainMenu();

}  // namespace menu
