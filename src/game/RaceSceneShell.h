// What a race scene needs from the game's shell: the reward table (paid into the racing kit's
// currency), the results' way on (Restart, Next track, Menu), and the stored sound and screen-effect
// settings (the ambient sound and the player camera's sun shafts and bloom).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "race/RaceRewards.h"

namespace game {

// Rewards by finishing position for a race on `trackScene`: money for the first six places, and
// the next track in the menu's order for a win there (when that track has to be earned or bought).
std::vector<RaceRewards> RaceRewardTable(const std::string& trackScene);

// Puts a "Next" button between Restart and Menu on the results panel when the race starts (the
// HUD builds its panels when the scene is created); Next loads the next track the player has.
class NextTrackButton : public engine::Component {
    ENGINE_COMPONENT(NextTrackButton)
  public:
    std::string trackScene;  // the race scene this button leaves

    void Start() override;
    void Reflect(engine::Reflector& r) override { engine::Field(r, "trackScene", trackScene); }
};

// Adds the shell's parts to a built race scene (after the HUD and camera parts are loaded).
void AddRaceShell(engine::Scene& scene, const std::string& trackScene);

}  // namespace game
