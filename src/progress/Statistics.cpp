/*
 * Keeps one racer's record of the race and acts on what it shows. Start collects the route nodes
 * and checkpoints and sets the clock; after that two paths change the record. Update measures
 * speed, advances along the nodes, runs the clocks and checks for wrong-way driving before
 * respawning, since the respawn check reads the wrong-way flag. Trigger entries count checkpoints
 * and, once the last node has been reached, complete a lap, which settles the best time, clears
 * the per-lap marks and may finish the race or knock out the last racer. finishedRace and
 * knockedOut stop the clocks, laps and checkpoints.
 */
#include "progress/Statistics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/TextFormat.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Preferences.h"
#include "progress/FinishLine.h"
#include "progress/ProgressBridge.h"
#include "progress/RankManager.h"
#include "race/RaceHooks.h"
#include "race/RaceManager.h"

ENGINE_REGISTER_COMPONENT(Vorn::Statistics)

namespace Vorn {

namespace {

using RaceType = RaceManager::RaceType;
using TimerType = RaceManager::TimerType;

const engine::Color kWhite{1, 1, 1, 1};

void ShowInfo(const engine::Scene& scene, const std::string& text, float seconds) {
    if (RaceHud* ui = FindHook<RaceHud>(scene)) ui->ShowRaceInfo(text, seconds, kWhite);
}

}  // namespace

bool Statistics::IsPlayer() const {
    return gameObject()->CompareTag("Player");
}

void Statistics::Start() {
    if (!RaceManager::instance) {
        SetEnabled(false);
        return;
    }
    FindPath();
    FindCheckpoints();
    Initialize();
    lastMeasuredPosition_ = transform()->position();
    MakeRecordKeys();
}

void Statistics::MakeRecordKeys() {
    bestTimeTextKey_ = std::string(kBestTimeKey) + scene()->name();
    bestTimeFloatKey_ = std::string(kBestTimeFloatKey) + scene()->name();
    // The track's first record is set in the middle of the race: its room in the store is made now.
    if (IsPlayer()) {
        engine::Preferences::MakeRoomFor(bestTimeTextKey_);
        engine::Preferences::MakeRoomFor(bestTimeFloatKey_);
    }
}

void Statistics::FindPath() {
    RaceManager* race = RaceManager::instance.get();
    if (!race || !race->pathContainer) return;
    engine::GameObject* container = race->pathContainer->gameObject();
    // The nodes are the objects below the container, in the order of the visit, so the hierarchy
    // order is the route order. The container itself is skipped.
    container->VisitHierarchy(true, [&](const engine::GameObject& go) {
        if (&go != container) path.emplace_back(go.transform());
        return true;
    });
    passednodes.assign(path.size(), false);
    // Gives a respawn a place to go before any node has been reached.
    if (!path.empty()) lastPassedNode = path.front();
}

void Statistics::FindCheckpoints() {
    RaceManager* race = RaceManager::instance.get();
    if (!race || !race->checkpointContainer) return;
    engine::GameObject* container = race->checkpointContainer->gameObject();
    for (Checkpoint* cp : container->GetComponentsInChildren<Checkpoint>()) {
        if (cp->gameObject() == container) continue;
        // Speed traps count in speed-trap races and time checkpoints in checkpoint races; in the
        // other kinds the list stays empty and HandleTriggerEnter ignores every checkpoint.
        const bool counts = (race->_raceType == RaceType::SpeedTrap &&
                             cp->checkpointType == Checkpoint::CheckpointType::Speedtrap) ||
                            (race->_raceType == RaceType::Checkpoints &&
                             cp->checkpointType == Checkpoint::CheckpointType::TimeCheckpoint);
        if (counts) checkpoints.emplace_back(cp->transform());
    }
    passedcheckpoints.assign(checkpoints.size(), false);
}

void Statistics::Initialize() {
    RaceManager* race = RaceManager::instance.get();
    lap = 1;
    lapTimeCounter = 0;
    if (race) {
        if (race->_raceType == RaceType::Checkpoints) {
            lapTimeCounter = race->initialCheckpointTime;
        } else if (race->_raceType == RaceType::Elimination) {
            lapTimeCounter = race->eliminationTime;
        } else if (race->_raceType == RaceType::Drift && race->timeLimit) {
            lapTimeCounter = race->driftTimeLimit;
        }
        infiniteLaps = race->_raceType == RaceType::TimeTrial;
    }
}

void Statistics::Update() {
    const float dt = engine::Time::deltaTime();
    const engine::Vector3 here = transform()->position();
    // A frame of zero length would divide by zero, so it keeps the previous speed. The first
    // measured frame reports 0; later, 0.5 m in 0.02 s gives 25 m/s.
    if (dt > 0) {
        measuredSpeed_ = measured_ ? engine::Vector3::Distance(here, lastMeasuredPosition_) / dt : 0.0f;
        measured_ = true;
    }
    lastMeasuredPosition_ = here;

    GetPath();
    CalculateRaceTimes();
    CheckForWrongway();
    CheckForRespawn();
}

void Statistics::GetPath() {
    // With no nodes, passedAllNodes stays false and crossing the finish line never counts a lap;
    // the return also protects passednodes.back() below.
    if (path.empty()) return;
    const int n = currentNodeNumber;
    engine::Transform* node = path[static_cast<size_t>(n)].get();
    // At most one node is taken per frame, and only the next one in order, so a skipped node holds
    // up progress until `target` comes near it.
    if (target && node &&
        engine::Vector3::Distance(target->position(), node->position()) <= registerDistance) {
        currentNodeNumber += 1;
        passednodes[static_cast<size_t>(n)] = true;
        // `target` runs ahead of the racer, so the node it reaches may still lie in front; the
        // respawn place is the node before it. Reaching node 5 stores node 4, and reaching node 0
        // stores the last node of the route.
        lastPassedNode = n == 0 ? path.back() : path[static_cast<size_t>(n - 1)];
    }
    // Nodes are taken in order, so the last one stands for the whole lap. Its mark stays set until
    // NewLap clears it.
    passedAllNodes = passednodes.back();
    if (currentNodeNumber >= static_cast<int>(path.size())) currentNodeNumber = 0;
}

void Statistics::CalculateRaceTimes() {
    RaceManager* race = RaceManager::instance.get();
    const float dt = engine::Time::deltaTime();
    if (race && race->raceStarted && !knockedOut && !finishedRace) {
        if (race->timerType == TimerType::CountUp) {
            lapTimeCounter += dt;
        } else {
            lapTimeCounter -= dt;
            // In a checkpoint race an empty clock knocks the racer out, in a drift race it ends
            // the run normally; for the other race kinds nothing happens here.
            if (lapTimeCounter <= 0) {
                if (race->_raceType == RaceType::Checkpoints) {
                    knockedOut = true;
                    race->KnockoutRacer(this);
                } else if (race->_raceType == RaceType::Drift) {
                    if (!knockedOut && !finishedRace) FinishRace();
                }
            }
        }
        totalTimeCounter += dt;
    }
    currentLapTime = RaceManager::FormatTime(lapTimeCounter);
    totalRaceTime = RaceManager::FormatTime(totalTimeCounter);
}

float Statistics::BodySpeed() const {
    if (auto* body = GetComponent<engine::Rigidbody>()) return body->velocity().magnitude();
    return measuredSpeed_;
}

void Statistics::CheckForWrongway() {
    goingWrongway = wrongwayTimer >= 1;
    if (!target) {
        wrongwayTimer = 0;
        return;
    }
    // A difference near 180 degrees means driving against the route: yaws of 10 and 200 give 190
    // and count, while 350 and 10 give 340, really 20 apart, and do not. Below 5 m/s nothing
    // counts, so a slow turn or a spin at rest is not reported, and one frame that fails the test
    // restarts the timer.
    const float d = std::fabs(target->rotation().eulerYaw() - transform()->rotation().eulerYaw());
    if (d >= 120 && d <= 230 && BodySpeed() >= 5) {
        wrongwayTimer += engine::Time::deltaTime();
    } else {
        wrongwayTimer = 0;
    }
}

void Statistics::CheckForRespawn() {
    if (finishedRace && knockedOut) return;
    RaceManager* race = RaceManager::instance.get();
    // A racer that has left the world (fallen below the ground, past the outer boundary) would be
    // lost for the rest of the race: it goes back on the route at once.
    if (race && race->raceStarted && race->OutsidePlayableArea(transform()->position())) {
        reviveTimer = 0;
        race->RespawnRacer(transform(), lastPassedNode.get(), kRespawnIgnoreCollision);
        return;
    }
    const float roll = transform()->localRotation().eulerRoll();
    // A roll of 90 means the bike lies on its side and counts as stuck; 350 is a lean of 10
    // degrees and does not. The wrong-way flag takes a second to come up, so that kind of respawn
    // follows after about 6 seconds in all.
    const bool stuck = (roll > 80 && roll < 280) || (race && race->forceWrongwayRespawn && goingWrongway);
    if (!stuck) {
        reviveTimer = 0;
        return;
    }
    reviveTimer += engine::Time::deltaTime();
    if (reviveTimer >= kReviveSeconds) {
        if (race) race->RespawnRacer(transform(), lastPassedNode.get(), kRespawnIgnoreCollision);
        reviveTimer = 0;
    }
}

void Statistics::OnTriggerEnter(engine::Collider& other) {
    HandleTriggerEnter(*other.gameObject());
}

void Statistics::HandleTriggerEnter(engine::GameObject& other) {
    // Requiring the last node keeps a racer from scoring laps by crossing the line back and forth.
    if (FinishLine::IsFinishLine(other) && passedAllNodes) NewLap();

    if (Checkpoint* cp = other.GetComponent<Checkpoint>()) {
        auto it = std::find(checkpoints.begin(), checkpoints.end(),
                            engine::Ref<engine::Transform>(cp->transform()));
        if (it != checkpoints.end()) {
            const size_t k = static_cast<size_t>(it - checkpoints.begin());
            // A racer with several colliders can enter the same checkpoint more than once; the
            // mark lets it count once per lap.
            if (!passedcheckpoints[k]) {
                passedcheckpoints[k] = true;
                RegisterCheckpoint(cp->checkpointType, cp->timeToAdd);
            }
        }
    }
}

void Statistics::NewLap() {
    if (finishedRace || knockedOut) return;
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;

    // These copies and the best-time check come before the clock is reset below, as they need the
    // finished lap's value.
    prevLapTime = currentLapTime;
    prevLapCounter = lapTimeCounter;
    CheckForBestTime();
    std::fill(passednodes.begin(), passednodes.end(), false);
    std::fill(passedcheckpoints.begin(), passedcheckpoints.end(), false);
    // A bike has several colliders, and each reports its own entry into the finish line in the
    // same physics step: without this the lap would count once per collider.
    passedAllNodes = false;
    lap += 1;
    race->events.Raise(RaceEvent::Of(RaceEvent::Kind::Lap, gameObject(), prevLapCounter, lap - 1));

    if (!infiniteLaps) {
        // With 3 laps, `lap` becomes 3 at the end of the second one and the message shows; it
        // becomes 4 at the end of the third and the race finishes.
        if (lap == race->totalLaps && IsPlayer() && race->showRaceInfoMessages)
            ShowInfo(*scene(), "Final Lap!", 2);
        if (lap > race->totalLaps && !knockedOut && !finishedRace) FinishRace();
    }
    // A countdown carries its remaining time over into the next lap.
    if (race->timerType != TimerType::CountDown) lapTimeCounter = 0;

    if (race->_raceType == RaceType::LapKnockout) {
        RankManager* ranks = RankManager::instance.get();
        // True when the racer in the last place but one completes its lap: with 6 still in, rank 5
        // crossing the line knocks out the sixth. Ranks are rewritten only twice a second, so
        // `rank` can be slightly old.
        if (ranks && ranks->currentRacers == rank + 1) {
            RaceEntrant* last = race->GetLastPlace();
            // A stale standings line can name a racer that is already out; knocking it out again
            // would repeat its message and its layer change.
            if (last && !last->knockedOut) race->KnockoutRacer(last);
        }
    }
}

void Statistics::CheckForBestTime() {
    RaceManager* race = RaceManager::instance.get();
    if (bestLapCounter == 0) {
        bestLapCounter = lapTimeCounter;
        bestLapTime = RaceManager::FormatTime(bestLapCounter);
        GhostVehicleLogic(true, false);
    } else {
        const float p = prevLapCounter;
        // An equal time leaves both the best lap and the ghost alone.
        if (p < bestLapCounter) {
            bestLapCounter = p;
            bestLapTime = RaceManager::FormatTime(bestLapCounter);
            GhostVehicleLogic(false, true);
        } else if (p > bestLapCounter) {
            GhostVehicleLogic(false, false);
        }
    }

    if (!IsPlayer()) return;
    if (bestTimeFloatKey_.empty()) MakeRecordKeys();
    const std::string& textKey = bestTimeTextKey_;
    const std::string& floatKey = bestTimeFloatKey_;
    const bool messages = race && race->showRaceInfoMessages;
    bool changed = false;
    // With no record stored, the first lap becomes the record whatever its time.
    if (!engine::Preferences::HasKey(floatKey)) {
        engine::Preferences::SetString(textKey, RaceManager::FormatTime(lapTimeCounter));
        engine::Preferences::SetFloat(floatKey, std::fabs(lapTimeCounter));
        if (messages) ShowInfo(*scene(), "New best time!", 2);
        changed = true;
    }
    if (engine::Preferences::GetFloat(floatKey) > lapTimeCounter) {
        engine::Preferences::SetString(textKey, RaceManager::FormatTime(lapTimeCounter));
        engine::Preferences::SetFloat(floatKey, lapTimeCounter);
        if (messages) ShowInfo(*scene(), "New best time!", 2);
        changed = true;
    }
    // A record is worth keeping even if the game is killed before it quits normally.
    if (changed) engine::Preferences::Save();
}

void Statistics::RegisterCheckpoint(Checkpoint::CheckpointType type, float timeAdd) {
    if (finishedRace || knockedOut) return;
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    const bool messages = race->showRaceInfoMessages;
    if (type == Checkpoint::CheckpointType::TimeCheckpoint) {
        checkpoint += 1;
        // On a countdown this buys time: 12 s left plus 10 gives 22.
        lapTimeCounter += timeAdd;
        race->events.Raise(RaceEvent::Of(RaceEvent::Kind::Checkpoint, gameObject(), timeAdd, checkpoint));
        if (IsPlayer()) {
            progressbridge::PlayCheckpointSound();
            if (messages) ShowInfo(*scene(), "+ " + RaceManager::FormatTime(timeAdd), 1);
        }
    } else if (race->_raceType == RaceType::SpeedTrap) {
        const float s = progressbridge::VehicleSpeed(*gameObject());
        // The traps add up, so speeds of 80 and 95 make 175; RankManager sorts speed-trap races by
        // this sum.
        speedRecord += s;
        race->events.Raise(RaceEvent::Of(RaceEvent::Kind::Checkpoint, gameObject(), s));
        if (IsPlayer()) {
            progressbridge::PlaySpeedTrapSound();
            if (messages) ShowInfo(*scene(), "+ " + engine::TextFormat::FloatText(s) + " mph", 1);
        }
    }
}

void Statistics::FinishRace() {
    if (finishedRace) return;
    // Set before the calls below, so a nested call returns at once and the finish is raised a
    // single time.
    finishedRace = true;
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    race->events.Raise(RaceEvent::Of(RaceEvent::Kind::Finish, gameObject(), totalTimeCounter));
    if (IsPlayer()) race->EndRace(rank);
    if (race->continueAfterFinish) {
        AIMode();
    } else {
        race->DisableRacerInput(gameObject());
    }
}

void Statistics::AIMode() {
    // The player's controls hand the bike over; a racer without them (an opponent) stays as it is.
    if (auto* player = GetComponent<PlayerDriver>()) player->HandOverToAI();
}

void Statistics::PlayerMode() {
    if (auto* ai = GetComponent<AiDriver>()) ai->HandOverToPlayer();
}

// The flags tell the ghost code about a first lap (true, false), a faster lap (false, true) or a
// slower lap (false, false).
void Statistics::GhostVehicleLogic(bool firstLap, bool beatLastLap) {
    RaceManager* race = RaceManager::instance.get();
    if (!race || !race->enableGhostVehicle) return;
    progressbridge::GhostLapEnded(*race, *gameObject(), firstLap, beatLastLap);
}

void Statistics::Reflect(engine::Reflector& r) {
    engine::Field(r, "racerDetails", racerDetails);
    engine::Field(r, "rank", rank);
    engine::Field(r, "lap", lap);
    engine::Field(r, "checkpoint", checkpoint);
    engine::Field(r, "currentLapTime", currentLapTime);
    engine::Field(r, "prevLapTime", prevLapTime);
    engine::Field(r, "totalRaceTime", totalRaceTime);
    engine::Field(r, "bestLapTime", bestLapTime);
    engine::Field(r, "lapTimeCounter", lapTimeCounter);
    engine::Field(r, "totalTimeCounter", totalTimeCounter);
    engine::Field(r, "prevLapCounter", prevLapCounter);
    engine::Field(r, "bestLapCounter", bestLapCounter);
    engine::Field(r, "registerDistance", registerDistance);
    engine::Field(r, "reviveTimer", reviveTimer);
    engine::Field(r, "wrongwayTimer", wrongwayTimer);
    engine::Field(r, "lastPassedNode", lastPassedNode);
    engine::Field(r, "target", target);
    engine::Field(r, "currentNodeNumber", currentNodeNumber);
    engine::Field(r, "path", path);
    engine::Field(r, "checkpoints", checkpoints);
    engine::Field(r, "finishedRace", finishedRace);
    engine::Field(r, "knockedOut", knockedOut);
    engine::Field(r, "goingWrongway", goingWrongway);
    engine::Field(r, "passedAllNodes", passedAllNodes);
    engine::Field(r, "infiniteLaps", infiniteLaps);
    engine::Field(r, "speedRecord", speedRecord);
    engine::Field(r, "respawnCount", respawnCount);
}

}  // namespace Vorn
