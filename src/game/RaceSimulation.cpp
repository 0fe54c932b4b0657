#include "game/RaceSimulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "control/OpponentControl.h"
#include "control/PlayerControl.h"
#include "game/RaceTrackScene.h"
#include "game/RacerTemplates.h"
#include "platform/assets/Resources.h"
#include "progress/RankManager.h"
#include "progress/Statistics.h"
#include "progress/WaypointCircuit.h"
#include "race/RaceManager.h"
#include "telemetry/RaceTelemetry.h"
#include "track/TrackCurve.h"
#include "track/TrackDescription.h"
#include "vehicle/Motorbike_Controller.h"

namespace game {

namespace {

bool ParseDifficulty(const std::string& name, OpponentControl::AiDifficulty& out) {
    // "Meduim" is how the race menu stores it; both spellings are accepted.
    if (name == "Easy")
        out = OpponentControl::AiDifficulty::Easy;
    else if (name == "Medium" || name == "Meduim")
        out = OpponentControl::AiDifficulty::Meduim;
    else if (name == "Hard")
        out = OpponentControl::AiDifficulty::Hard;
    else
        return false;
    return true;
}

bool ParseRaceType(const std::string& name, RaceManager::RaceType& out) {
    static const std::pair<const char*, RaceManager::RaceType> kinds[] = {
        {"Circuit", RaceManager::RaceType::Circuit},
        {"LapKnockout", RaceManager::RaceType::LapKnockout},
        {"TimeTrial", RaceManager::RaceType::TimeTrial},
        {"SpeedTrap", RaceManager::RaceType::SpeedTrap},
        {"Checkpoints", RaceManager::RaceType::Checkpoints},
        {"Elimination", RaceManager::RaceType::Elimination},
        {"Drift", RaceManager::RaceType::Drift}};
    for (const auto& [n, k] : kinds)
        if (name == n) {
            out = k;
            return true;
        }
    return false;
}

bool AllDone(const std::vector<Vorn::Statistics*>& racers) {
    if (racers.empty()) return false;
    for (auto* s : racers)
        if (!s->finishedRace && !s->knockedOut) return false;
    return true;
}

// Laps completed by the racer furthest on (the lap a racer is on counts from 1).
int LeaderLaps(const std::vector<Vorn::Statistics*>& racers) {
    int laps = 0;
    for (auto* s : racers) laps = std::max(laps, s->lap - 1);
    return laps;
}

}  // namespace

bool RaceSimulation::SetUp(engine::Engine& engine, const RaceSimSettings& settings, std::string& error) {
    if (settings.racers < 1 || settings.racers > RaceManager::kMaxRacers) {
        error = "leanline: --racers takes 1 to 100";
        return false;
    }
    RaceManager::RaceType type;
    if (!ParseRaceType(settings.raceType, type)) {
        error = "leanline: unknown race type '" + settings.raceType +
                "' (Circuit, LapKnockout, TimeTrial, SpeedTrap, Checkpoints, Elimination, Drift)";
        return false;
    }
    OpponentControl::AiDifficulty difficulty;
    if (!ParseDifficulty(settings.difficulty, difficulty)) {
        error = "leanline: unknown difficulty '" + settings.difficulty + "' (Easy, Medium, Hard)";
        return false;
    }
    std::string trackName = settings.track.empty() ? DefaultTrackScene() : settings.track;
    TrackDescription track;
    if (!engine::Resources::IsValidName(trackName) || !LoadTrackDescription(trackName, track, error)) {
        error = "leanline: no track named '" + trackName + "'";
        return false;
    }

    engine::Scene& scene = engine.NewScene(track.scene);
    scene.BeginLoad();
    RaceSceneOptions options;
    options.spawnPoints = std::max(12, settings.racers);
    options.storedVehicle = false;
    BuildRaceTrackScene(track, scene, options);

    RaceManager* race = scene.FindObjectOfType<RaceManager>(true);
    if (!race) {
        scene.EndLoad();
        error = "leanline: the track scene has no race manager";
        return false;
    }
    race->loadRacePreferences = false;  // a simulation repeats exactly: the player's stored choices stay out
    race->_raceType = type;
    race->totalLaps = settings.laps;
    race->totalRacers = settings.racers;
    // The player's bike starts from the back of the grid the race fills, and stands there: the
    // scene puts it on its own grid place, where the race manager would otherwise place an
    // opponent in a field of more than that many bikes.
    race->playerStartRank = settings.racers;
    if (engine::GameObject* player = race->playerCar.get())
        if (engine::Transform* grid = race->spawnpointContainer.get())
            if (settings.racers <= grid->childCount()) {
                engine::Transform* slot = grid->GetChild(settings.racers - 1);
                player->transform()->SetPositionAndRotation(slot->position(), slot->rotation());
            }
    race->aiDifficulty = difficulty;
    race->enableReplay = false;
    // A simulation pays nobody: the player's saved currency and unlocks stay as they are.
    race->raceRewards.clear();
    race->autoStartReplay = false;
    race->showStartingGrid = false;

    // The player's bike is ridden by the AI too.
    for (PlayerControl* pc : scene.FindObjectsOfType<PlayerControl>(true)) {
        engine::GameObject* player = pc->gameObject();
        engine::DestroyImmediate(pc);
        auto* ai = player->GetComponent<OpponentControl>();
        if (!ai) ai = player->AddComponent<OpponentControl>();
        ai->difficulty = difficulty;
        ai->sensorHeight = kSensorHeight;
    }
    scene.EndLoad();
    return true;
}

RaceSimResult RaceSimulation::Run(engine::Engine& engine, const RaceSimSettings& settings,
                                  const std::function<void(const RaceSimLap&)>& onLap) {
    engine::Scene& scene = engine.scene();
    // Without a limit: a generous pace of 12 m/s for every lap (a street circuit's laps average
    // about 15), plus the countdown.
    float limit = settings.timeLimit;
    if (limit < 0) {
        float length = 3000;
        TrackDescription track;
        std::string error;
        if (LoadTrackDescription(settings.track.empty() ? DefaultTrackScene() : settings.track, track, error))
            length = TrackCurve(track, 4.0f).length();
        limit = 30 + settings.laps * length / 12.0f;
    }
    float start = engine::Time::time();
    int lapsReported = 0;
    while (engine::Time::time() - start < limit && !engine::Application::quitRequested()) {
        engine.RunFrame();
        if (engine::Time::frameCount() % 30 != 0) continue;
        auto racers = scene.FindObjectsOfType<Vorn::Statistics>();
        if (onLap)
            for (int laps = std::min(LeaderLaps(racers), settings.laps); lapsReported < laps;)
                onLap({++lapsReported, engine::Time::time() - start, scene.objectCount()});
        if (AllDone(racers)) break;
    }
    // The telemetry of the race ends with its standings, which are the ones gathered below.
    if (RaceTelemetry* recorder = RaceTelemetry::instance.get()) recorder->EndRecording();

    RaceSimResult result;
    result.simulated = engine::Time::time() - start;
    std::vector<Vorn::Statistics*> order;
    if (RankManager* ranks = RankManager::instance.get()) {
        for (auto& r : ranks->racerRanks)
            if (auto* go = r.racer.get())
                if (auto* s = go->GetComponent<Vorn::Statistics>()) order.push_back(s);
    }
    if (order.empty()) order = scene.FindObjectsOfType<Vorn::Statistics>();
    int position = 0;
    for (auto* s : order) {
        RacerResult r;
        r.position = ++position;
        r.name = s->racerDetails.racerName;
        r.bike = s->racerDetails.vehicleName;
        r.totalTime = s->totalTimeCounter;
        r.bestLap = s->bestLapCounter;
        r.lap = std::max(0, s->lap - 1);  // the lap it is on counts from 1
        r.respawns = s->respawnCount;
        r.finished = s->finishedRace;
        r.knockedOut = s->knockedOut;
        r.player = s->gameObject()->tag == "Player";
        result.finished += r.finished ? 1 : 0;
        result.standings.push_back(r);
    }
    return result;
}

std::string RaceSimulation::FormatStandings(const RaceSimResult& result) {
    std::string out = "pos  racer                  bike        total      best lap  laps  respawns  status\n";
    char line[256];
    for (const auto& r : result.standings) {
        std::snprintf(line, sizeof line, "%3d  %-22s %-10s  %-9s  %-8s  %4d  %8d  %s\n", r.position,
                      (r.name + (r.player ? " *" : "")).c_str(), r.bike.c_str(),
                      RaceManager::FormatTime(r.totalTime).c_str(),
                      r.bestLap > 0 ? RaceManager::FormatTime(r.bestLap).c_str() : "-", r.lap, r.respawns,
                      r.finished ? "finished" : (r.knockedOut ? "knocked out" : "running"));
        out += line;
    }
    return out;
}

}  // namespace game
