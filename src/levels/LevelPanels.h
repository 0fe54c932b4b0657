// The level scene's screen: the read-outs, the on-screen controls (steering wheel or arrow buttons,
// throttle, brake and reverse), and the start, success, fail, pause, helper and loading panels,
// each button bound to the component that does its work.
#pragma once

#include "levels/InputSystem.h"
#include "levels/LevelHud.h"
#include "levels/Success.h"
#include "levels/odulsure.h"
#include "menu/MainMenu.h"
#include "platform/core/Core.h"
#include "platform/leveltemplate/ParkingManager.h"
#include "platform/widgets/Widgets.h"

namespace levels {

struct LevelPanelParts {
    ParkingManager* manager;
    Success* success;
    MainMenu* mainMenu;
    InputSystem* input;
    LevelHud* hud;
    odulsure* moreTime;
};

struct LevelPanels {
    engine::Text *levelText = nullptr, *titleText = nullptr, *goalText = nullptr, *hintText = nullptr;
    engine::Text *moneyText = nullptr, *elapsedText = nullptr, *loadingText = nullptr;
    engine::GameObject *failPanel = nullptr, *loading = nullptr;
    engine::Text* failTitle = nullptr;         // "TIME IS UP", or why else the level failed
    engine::Text* countLabel = nullptr;        // a race's "3", "2", "1", "GO!"
    engine::GameObject* readyPanel = nullptr;  // "GET READY" while a race counts down
    engine::Button* continueButton = nullptr;
};

LevelPanels BuildLevelPanels(engine::Scene& scene, const LevelPanelParts& parts);

}  // namespace levels
