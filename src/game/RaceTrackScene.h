// A race scene built from a track description: the ground, the road and its furniture, the route,
// the grid, checkpoints, brake zones and nitro triggers, trackside camera points, the managers a race
// needs, the player's bike and the opponents' templates. Every file in assets/tracks is reachable as a
// scene by its "scene" name.
#pragma once

#include <string>

#include "platform/core/Core.h"
#include "track/TrackDescription.h"

namespace game {

struct RaceSceneOptions {
    int spawnPoints = 100;  // the grid the race manager may fill (it uses totalRacers of them)
    // The race kind and the player's vehicle the scene is set up for; empty: the player's stored
    // choices ("RaceType", "PlayerVehicle") when storedVehicle is set, else Circuit and the kind's
    // default vehicle.
    std::string raceType;
    std::string playerVehicle;
    bool storedVehicle = true;
};

bool BuildRaceTrackScene(const TrackDescription& track, engine::Scene& scene,
                         const RaceSceneOptions& options = {});

// The scene name of the track the game opens with.
std::string DefaultTrackScene();

}  // namespace game
