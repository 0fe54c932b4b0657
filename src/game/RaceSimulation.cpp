#include "game/RaceSimulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "control/OpponentControl.h"
#include "control/PlayerControl.h"
#include "drift/DriftPointController.h"
#include "game/RaceTrackScene.h"
#include "game/RacerTemplates.h"
#include "platform/assets/Resources.h"
#include "platform/core/AllocationCounter.h"
#include "platform/core/TextFormat.h"
#include "platform/physics/Terrain.h"
#include "progress/RankManager.h"
#include "progress/Statistics.h"
#include "progress/WaypointCircuit.h"
#include "race/RaceManager.h"
#include "telemetry/RaceTelemetry.h"
#include "track/TrackCurve.h"
#include "track/TrackDescription.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/VehicleController.h"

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

// The race is over when every racer has finished or is out. A racer whose laps never end the race
// (a time trial) is done once it has ridden the race's laps; an elimination race is over when one
// racer is left, whoever it is.
bool AllDone(const std::vector<Vorn::Statistics*>& racers, const RaceManager* race, int laps) {
    if (racers.empty()) return false;
    int running = 0;
    for (auto* s : racers)
        if (!s->finishedRace && !s->knockedOut && !(s->infiniteLaps && s->lap - 1 >= laps)) ++running;
    if (race && race->_raceType == RaceManager::RaceType::Elimination && race->raceStarted)
        return running <= 1;
    return running == 0;
}

// Game time the race may take: a generous pace of 12 m/s for every lap of the race kind (a street
// circuit's laps average about 15), and for an elimination race every elimination as well, plus
// the start.
float RaceTimeLimit(const RaceManager& race, float lapLength, int racers) {
    float limit = 30 + race.totalLaps * lapLength / 12.0f;
    if (race._raceType == RaceManager::RaceType::Elimination)
        limit = std::max(limit, 30 + race.eliminationTime * static_cast<float>(racers));
    if (race._raceType == RaceManager::RaceType::Drift && race.timeLimit)
        limit = std::max(limit, 30 + race.driftTimeLimit);
    return limit;
}

// The simulation rides every racer with the AI, the player's too: the time trial's start and a
// finish hand the player's vehicle back to the player controller, which nobody holds here.
void KeepPlayerOnAi(engine::Scene& scene) {
    for (PlayerControl* pc : scene.FindObjectsOfType<PlayerControl>())
        if (pc->enabled())
            if (auto* stats = pc->GetComponent<Vorn::Statistics>()) stats->AIMode();
}

bool AnyFinished(const std::vector<Vorn::Statistics*>& racers) {
    return std::any_of(racers.begin(), racers.end(),
                       [](const Vorn::Statistics* s) { return s->finishedRace; });
}

// Laps completed by the racer furthest on (the lap a racer is on counts from 1).
int LeaderLaps(const std::vector<Vorn::Statistics*>& racers) {
    int laps = 0;
    for (auto* s : racers) laps = std::max(laps, s->lap - 1);
    return laps;
}

// How many racers are below the ground under them or at no real position: either is a racer
// the physics has lost. `terrains` is the caller's list, kept so that a look allocates nothing.
void CheckRacerPositions(const engine::Scene& scene, const std::vector<Vorn::Statistics*>& racers,
                         std::vector<engine::Terrain*>& terrains, int& underGround, int& notFinite) {
    constexpr float kBelow = 1.0f;  // m under the terrain's surface
    scene.FindObjectsOfType(terrains);
    int under = 0, lost = 0;
    for (const auto* s : racers) {
        const engine::Vector3 p = s->transform()->position();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            ++lost;
            continue;
        }
        for (const engine::Terrain* t : terrains) {
            if (!t->enabled() || !t->terrainData) continue;
            const engine::Vector3 corner = t->GetPosition(), size = t->terrainData->size();
            const float x = p.x - corner.x, z = p.z - corner.z;
            if (x < 0 || z < 0 || x > size.x || z > size.z) continue;
            if (p.y < corner.y + t->SampleHeight(p) - kBelow) ++under;
            break;
        }
    }
    underGround = std::max(underGround, under);
    notFinite = std::max(notFinite, lost);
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
    if (!engine::Resources::IsValidName(trackName)) {
        error = "leanline: --track takes a track name, not '" + trackName + "'";
        return false;
    }
    if (!engine::Paths::Exists(engine::Paths::Asset("tracks/" + trackName + ".json"))) {
        error = "leanline: no track named '" + trackName + "'";
        return false;
    }
    if (!LoadTrackDescription(trackName, track, error)) {
        error = "leanline: track '" + trackName + "' is refused: " + error;
        return false;
    }

    engine::Scene& scene = engine.NewScene(track.scene);
    scene.BeginLoad();
    RaceSceneOptions options;
    options.spawnPoints = std::max(12, settings.racers);
    options.storedVehicle = false;
    options.raceType = settings.raceType;
    options.playerVehicle = settings.vehicle;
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
    race->enableReplay = settings.recordReplay;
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
        TuneAiRider(*ai);
    }
    scene.EndLoad();
    return true;
}

RaceSimResult RaceSimulation::Run(engine::Engine& engine, const RaceSimSettings& settings,
                                  const std::function<void(const RaceSimLap&)>& onLap) {
    engine::Scene& scene = engine.scene();
    float start = engine::Time::time();
    // The first frame starts the race manager, which settles the race kind's own laps and racers.
    engine.RunFrame();
    RaceManager* race = RaceManager::instance.get();
    const int laps = race ? race->totalLaps : settings.laps;
    float limit = settings.timeLimit;
    if (limit < 0) {
        float length = 3000;
        TrackDescription track;
        std::string error;
        if (LoadTrackDescription(settings.track.empty() ? DefaultTrackScene() : settings.track, track, error))
            length = TrackCurve(track, 4.0f).length();
        // A generous pace of 12 m/s (a street circuit's laps average about 15).
        limit = race ? RaceTimeLimit(*race, length, race->totalRacers) : 30 + laps * length / 12.0f;
    }
    int lapsReported = 0;
    // Each racer's fastest speed, sampled every frame from the racers last gathered.
    std::vector<engine::Ref<Vorn::Statistics>> sampled;
    struct Fastest {
        float any = 0, own = 0;  // with nitro and without
    };
    std::map<const Vorn::Statistics*, Fastest> fastest;
    std::vector<Vorn::Statistics*> racers;
    auto gather = [&] {
        scene.FindObjectsOfType(racers);
        sampled.clear();
        for (auto* s : racers) sampled.emplace_back(s);
    };
    gather();
    int underGround = 0, notFinite = 0;  // the most seen at one look since the last lap reported
    std::vector<engine::Terrain*> terrains;
    // The steady state starts once the leader has ridden a lap and ends when the first racer
    // finishes (a race's end, its results and last messages, is no steady state).
    bool steady = false, steadyEnded = false;
    RaceSimResult result;
    int64_t steps0 = 0;
    uint64_t allocations0 = 0;
    engine::FixedStepAllocations inSteps0;
    auto endSteady = [&] {
        steadyEnded = true;
        result.steadySteps = engine::Time::fixedStepCount() - steps0;
        result.steadyAllocations = engine::AllocationCounter::allocations() - allocations0;
        result.steadyFixedUpdateAllocations =
            engine.fixedStepAllocations().fixedUpdate - inSteps0.fixedUpdate;
        result.steadyPhysicsAllocations = engine.fixedStepAllocations().systems - inSteps0.systems;
    };
    while (engine::Time::time() - start < limit && !engine::Application::quitRequested()) {
        engine.RunFrame();
        KeepPlayerOnAi(scene);
        for (const auto& ref : sampled) {
            const Vorn::Statistics* s = ref.get();
            const auto* vehicle = s ? s->GetComponent<VehicleController>() : nullptr;
            if (!vehicle) continue;
            Fastest& f = fastest[s];
            f.any = std::max(f.any, vehicle->DisplaySpeed());
            // What the bike does on its own: not while nitro lifts its top speed.
            const auto* bike = s->GetComponent<Motorbike_Controller>();
            if (!bike || !(bike->usingNitro || bike->topSpeed > bike->topspeedCache))
                f.own = std::max(f.own, vehicle->DisplaySpeed());
        }
        if (steady && !steadyEnded && AnyFinished(racers)) endSteady();
        if (engine::Time::frameCount() % 30 != 0) continue;
        gather();
        if (!steady && LeaderLaps(racers) >= 1) {
            steady = true;
            steps0 = engine::Time::fixedStepCount();
            allocations0 = engine::AllocationCounter::allocations();
            inSteps0 = engine.fixedStepAllocations();
        }
        CheckRacerPositions(scene, racers, terrains, underGround, notFinite);
        if (onLap)
            for (int done = std::min(LeaderLaps(racers), laps); lapsReported < done;) {
                onLap({++lapsReported, engine::Time::time() - start, scene.objectCount(),
                       static_cast<int>(racers.size()), underGround, notFinite});
                underGround = notFinite = 0;
            }
        if (AllDone(racers, RaceManager::instance.get(), laps)) break;
    }
    if (steady && !steadyEnded) endSteady();
    // The telemetry of the race ends with its standings, which are the ones gathered below.
    if (RaceTelemetry* recorder = RaceTelemetry::instance.get()) recorder->EndRecording();

    result.laps = laps;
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
        if (auto it = fastest.find(s); it != fastest.end()) {
            r.topSpeed = it->second.any;
            r.topSpeedWithoutNitro = it->second.own;
        }
        if (const auto* bike = s->GetComponent<Motorbike_Controller>())
            r.vehicleTopSpeed = bike->topspeedCache;
        else if (const auto* vehicle = s->GetComponent<VehicleController>())
            r.vehicleTopSpeed = vehicle->DisplayTopSpeed();
        if (auto* drift = s->GetComponent<DriftPointController>(); drift && drift->enabled())
            r.driftPoints = drift->totalDriftPoints;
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
        if (r.driftPoints > 0) {
            // A drift racer's score goes on the end of its line.
            out.pop_back();
            out += "  " + engine::TextFormat::N0(r.driftPoints) + " drift points\n";
        }
    }
    return out;
}

}  // namespace game
