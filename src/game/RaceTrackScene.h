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
    int spawnPoints = 100;      // the grid the race manager may fill (it uses totalRacers of them)
    bool storedVehicle = true;  // the player rides the bike stored by the race menu ("PlayerVehicle")
};

bool BuildRaceTrackScene(const TrackDescription& track, engine::Scene& scene,
                         const RaceSceneOptions& options = {});

// The scene name of the track the game opens with.
std::string DefaultTrackScene();

}  // namespace game
