// Copies the race menu's stored choices (vehicle, name, laps, opponents, difficulty, race kind)
// into the race manager's settings when the race scene is created.
#pragma once

#include <cstddef>
#include <string>

#include "platform/core/Core.h"

class DataLoader : public engine::Component {
    ENGINE_COMPONENT(DataLoader)
  public:
    // Longest player name a race shows, in letters; the race menu's name field takes no more.
    static constexpr size_t kMaxPlayerNameLetters = 24;

    std::string ResourceFolder = "PlayerVehicles/";  // folder prefix of the player's vehicle resource

    void LoadRacePreferences();

    void Reflect(engine::Reflector& r) override { engine::Field(r, "ResourceFolder", ResourceFolder); }
};
