// The AI riders' scene settings on the game's tracks, read from settings/airiders.json: one layer
// every AI rider takes ("all"), then one per difficulty ("Easy", "Meduim", "Hard") on top. The
// difficulty presets (throttle and brake gains, wander, nitro chance) stay as the rider's own
// SetDifficulty gives them; the file holds how it rides the bends: caution, weaving, steering.
#pragma once

#include <string>

#include "platform/core/Core.h"
#include "race/AiDifficulty.h"

class OpponentControl;

namespace game {

// Sets the layers for the rider's current difficulty on it (a Custom rider takes "all" only).
void ApplyAiRiderSettings(OpponentControl& ai);

// Parses a settings text; false with the reason (naming `fileName`) when a layer or a value is
// not what the file may hold. Used by the loader and the tests.
bool CheckAiRiderSettings(const std::string& text, const std::string& fileName, std::string& error);

// Rides with its racer's AI and gives it the settings for the difficulty it was handed, once the
// race has set it (the race manager sets it as it places the opponents, before their first frame).
class AiRiderTuning : public engine::Component {
    ENGINE_COMPONENT(AiRiderTuning)
  public:
    void Start() override;
};

}  // namespace game
