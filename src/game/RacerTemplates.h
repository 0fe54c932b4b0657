// Racers made from the bikes and the cars: "Racers/<name>" is the player's racer (the vehicle with its
// statistics, progress tracker and player controller; a car also with its drift scorer),
// "Opponents/<name>" an opponent (with an AI driver instead).
#pragma once

#include <string>
#include <vector>

class OpponentControl;

namespace game {

inline constexpr const char* kPlayerRacerFolder = "Racers/";
inline constexpr const char* kOpponentFolder = "Opponents/";

// Height of the AI rider's sensor rays above the bike's origin: body height, so they see other bikes
// and pass over the road on crests.
inline constexpr float kSensorHeight = 0.8f;

// The AI rider's scene settings on the game's tracks: its sensor height, and the settings of
// settings/airiders.json for the difficulty it is handed (game/AiRiderTuning.h). Every AI rider,
// the opponents' and the player's bike when the AI rides it, gets them.
void TuneAiRider(OpponentControl& ai);

// The bike names, in the order of the garage (the first is the default bike).
std::vector<std::string> RacerBikeNames();
// The car names, the default car first.
std::vector<std::string> RacerCarNames();
// The racers of the same class as `vehicle` (bikes with a bike, cars with a car), default first.
std::vector<std::string> RacerNamesLike(const std::string& vehicle);
// The default racer: the first car for a race that needs one (a drift race), else the first bike.
std::string DefaultRacerFor(bool car);

}  // namespace game
