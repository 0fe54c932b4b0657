// The race half of a built track scene: the race, rank, replay, input, sound and surface managers,
// the shared parts (HUD and cameras) read from scene-file parts, the player's racer on its grid place
// and the opponent templates.
#pragma once

#include <string>

#include "platform/core/Core.h"
#include "track/TrackCurve.h"
#include "track/TrackDescription.h"
#include "track/TrackPlan.h"

namespace game {

// What the track half of the builder made and the race half refers to.
struct RaceSceneParts {
    const TrackDescription* track = nullptr;
    const TrackCurve* curve = nullptr;
    const TrackPlan* plan = nullptr;
    engine::Transform* route = nullptr;
    engine::Transform* spawnpoints = nullptr;
    engine::Transform* timeTrialStart = nullptr;  // where the player's vehicle starts a time trial
    engine::Transform* checkpoints = nullptr;
    engine::Transform* brakeZones = nullptr;
    engine::Transform* cameraPoints = nullptr;
    engine::GameObject* finishLine = nullptr;
};

// Race settings of a built scene before the stored choices apply (those win when present).
struct RaceDefaults {
    int laps = 3;
    int opponents = 5;
    int playerGridPlace = 6;    // 1-based; the player starts from the back of a six-bike grid
    std::string raceType;       // a race kind name; empty: the stored "RaceType", else Circuit
    std::string playerVehicle;  // a racer name; empty: the stored "PlayerVehicle", else the kind's default
    bool storedChoices = true;  // whether the stored "RaceType" and "PlayerVehicle" count
};

// Scene-file parts every race scene includes.
inline constexpr const char* kHudPart = "parts/RaceHud";
inline constexpr const char* kCamerasPart = "parts/RaceCameras";
inline constexpr const char* kMobileControlsPart = "parts/MobileControls";

void AddRaceManagers(engine::Scene& scene, const RaceSceneParts& parts, const RaceDefaults& defaults = {});

}  // namespace game
