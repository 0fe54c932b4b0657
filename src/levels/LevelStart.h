// On each level object: when the level is the one shown, it sets the level manager's time and pay,
// writes the level's texts on the start and helper panels, and puts the player's vehicle on the
// level's start.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/leveltemplate/ParkingManager.h"
#include "platform/widgets/Widgets.h"

class LevelStart : public engine::Component {
    ENGINE_COMPONENT(LevelStart)
  public:
    int levelNumber = 0;
    std::string title, goal, hint;
    int minutes = 1, seconds = 0;
    int reward = 100, xp = 10;
    engine::Ref<engine::Transform> startPoint;
    engine::Ref<ParkingManager> manager;
    engine::Ref<engine::Text> titleText, goalText, hintText, levelText;
    // Shown when the player starts the level (a race's start countdown).
    std::vector<engine::Ref<engine::GameObject>> startWithLevel;
    // The level's objects that have to be roots of the scene (a trailer couples through its root),
    // so they cannot hide and show with the level object: hidden until the level shows.
    std::vector<engine::Ref<engine::GameObject>> companions;

    void Start() override;
    void Reflect(engine::Reflector& r) override;
    // "LEVEL 3", or "PRACTICE" for level 0.
    static std::string Heading(int levelNumber);
};
