// How hard the AI riders race. The race manager hands its setting to every opponent; the AI rider
// (control/OpponentControl) turns it into its presets, and knows it as OpponentControl::AiDifficulty.
#pragma once

#include "platform/core/Core.h"

enum class AiDifficulty { Custom = 0, Easy = 1, Meduim = 2, Hard = 3 };

ENGINE_ENUM_NAMES(AiDifficulty, "Custom", "Easy", "Meduim", "Hard")
