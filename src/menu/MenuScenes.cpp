#include "menu/MenuScenes.h"

#include "menu/MenuScreens.h"
#include "platform/assets/SceneFile.h"

namespace menu {

namespace {

// Code-built scenes registered by name, so a scene change to them (and the question whether one
// exists, as a race's Exit asks) works as for scene files.
const bool g_registered = [] {
    engine::SceneFile::RegisterScene(kEntryScene, BuildEntryScreen);
    engine::SceneFile::RegisterScene(kMainMenuScene, BuildMainMenuScreen);
    engine::SceneFile::RegisterScene(kRaceMenuScene, BuildRaceMenuScreen);
    return true;
}();

}  // namespace

}  // namespace menu
