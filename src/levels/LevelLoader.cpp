/*
 * Hides the listed levels first and then shows the stored one, so an index outside the list leaves
 * none visible; empty entries are skipped.
 */
#include "levels/LevelLoader.h"

#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(LevelLoader)

void LevelLoader::Awake() {
    for (auto& level : Levels)
        if (engine::GameObject* go = level.get()) go->SetActive(false);
    const int id = engine::Preferences::GetInt("TruckLevelID");
    if (id < 0 || id >= static_cast<int>(Levels.size())) return;
    if (engine::GameObject* go = Levels[static_cast<size_t>(id)].get()) go->SetActive(true);
}
