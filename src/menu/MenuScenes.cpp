#include "menu/MenuScenes.h"

#include <vector>

#include "menu/MenuScreens.h"
#include "platform/assets/SceneFile.h"

namespace menu {

namespace {

std::vector<MainMenuExtra>& Extras() {
    static std::vector<MainMenuExtra> extras;
    return extras;
}

// Code-built scenes registered by name, so a scene change to them (and the question whether one
// exists, as a race's Exit asks) works as for scene files.
const bool g_registered = [] {
    engine::SceneFile::RegisterScene(kEntryScene, BuildEntryScreen);
    engine::SceneFile::RegisterScene(kMainMenuScene, BuildMainMenuScreen);
    engine::SceneFile::RegisterScene(kRaceMenuScene, BuildRaceMenuScreen);
    return true;
}();

}  // namespace

void AddMainMenuExtra(MainMenuExtra extra) {
    Extras().push_back(std::move(extra));
}

void AddMainMenuExtras(engine::Scene& scene, const MainMenuParts& parts) {
    for (const MainMenuExtra& extra : Extras()) extra(scene, parts);
}

}  // namespace menu
