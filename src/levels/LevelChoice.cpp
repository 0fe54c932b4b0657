/*
 * Decides which levels may be played, paints the level buttons to match and starts the chosen
 * level. IsOpen() is the one rule behind both Refresh() and Choose(). Refresh() runs at start, so
 * a later change to the stored progress needs another call before the buttons show it.
 */
#include "levels/LevelChoice.h"

#include "menu/MenuScenes.h"
#include "menu/MenuWidgets.h"
#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(LevelChoice)

using engine::Preferences;

bool LevelChoice::IsOpen(int level) {
    // A store that never had its first run reads 0 open: the first level is open all the same.
    return level == 0 || (level >= 1 && level <= std::max(1, Preferences::GetInt("TruckLevelNum")));
}

void LevelChoice::Refresh() {
    for (size_t i = 0; i < buttons.size(); ++i) {
        engine::Button* b = buttons[i].get();
        if (!b) continue;
        const int level = static_cast<int>(i) + 1;
        const bool open = IsOpen(level);
        b->interactable = open;
        if (engine::Text* caption = menu::MenuWidgets::Caption(b)) {
            caption->text = open ? std::to_string(level) : std::to_string(level) + "\nLOCKED";
            caption->fontSize = open ? 34 : 18;
            caption->color = open ? engine::Color::white() : menu::kLockedColor;
        }
        if (auto* face = b->GetComponent<engine::Image>())
            face->color = open ? menu::kButtonColor : engine::Color(0.1f, 0.1f, 0.12f, 0.9f);
    }
}

bool LevelChoice::Choose(int level) {
    if (!IsOpen(level)) return false;
    // Stored before the scene loads, because LevelLoader reads it there in Awake.
    Preferences::SetInt("TruckLevelID", level);
    Preferences::Save();
    if (engine::GameObject* panel = Loading.get()) panel->SetActive(true);
    engine::SceneManager::LoadScene(menu::kLevelsScene);
    return true;
}
