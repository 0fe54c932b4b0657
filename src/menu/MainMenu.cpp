/*
 * LoadLevel raises the loading panel, if one is set, before asking for the scene; ReturnToMainMenu
 * needs no component and shows no panel.
 */
#include "menu/MainMenu.h"

#include "menu/MenuScenes.h"

ENGINE_REGISTER_COMPONENT(MainMenu)

void MainMenu::LoadLevel(const std::string& name) {
    if (engine::GameObject* panel = Loading.get()) panel->SetActive(true);
    engine::SceneManager::LoadScene(name);
}

void MainMenu::Exit() {
    engine::Application::Quit();
}

namespace menu {

void ReturnToMainMenu() {
    engine::SceneManager::LoadScene(kMainMenuScene);
}

}  // namespace menu
