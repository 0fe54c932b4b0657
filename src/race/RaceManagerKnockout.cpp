// The race manager's operations that take racers out of the race, put stuck ones back on the route
// and pay the player for a finish.
#include "platform/core/TextFormat.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Preferences.h"
#include "race/PlayerData.h"
#include "race/RaceHooks.h"
#include "race/RaceManager.h"

namespace {

// Switches a racer's driver (player controls or AI rider) off; the drivers are components.
template <class Driver>
void SwitchOff(Driver* driver) {
    // The driver types are cast across to Component to reach SetEnabled. A null driver gives null
    // from the cast, so racers without that driver need no check by the caller.
    if (auto* component = dynamic_cast<engine::Component*>(driver)) component->SetEnabled(false);
}

// The player's fail texts, made once.
const std::string kEliminated = "ELIMINATED", kEliminatedWhy = "You were eliminated from the race.";
const std::string kKnockedOut = "KNOCKED OUT", kKnockedOutWhy = "You were knocked out of the race.";
const std::string kTimedOut = "TIMED OUT", kTimedOutWhy = "You ran out of time.";

}  // namespace

// Serves eliminations, lap knockouts and time-outs alike; the race kind only selects the wording.
// A null racer is ignored, so the result of GetLastPlace can be passed straight in.
void RaceManager::KnockoutRacer(RaceEntrant* racer) {
    if (!racer) return;
    // Marked before the event and the ranking refresh, so both already see the racer as out.
    racer->knockedOut = true;
    events.Raise(RaceEvent::Of(RaceEvent::Kind::Knockout, racer->gameObject()));
    RaceHud* ui = FindHook<RaceHud>(*scene());

    if (racer->CompareTag("Player")) {
        // Only the player's knockout changes the race state and ends the recording; for an
        // opponent the race simply goes on.
        SwitchRaceState(RaceState::KnockedOut);
        racer->AIMode();  // the bike rides on under the AI
        if (ui) {
            if (_raceType == RaceType::Elimination)
                ui->SetFailRace(kEliminated, kEliminatedWhy);
            else if (_raceType == RaceType::LapKnockout)
                ui->SetFailRace(kKnockedOut, kKnockedOutWhy);
            else
                ui->SetFailRace(kTimedOut, kTimedOutWhy);
        }
        if (RaceRecorder* replay = FindHook<RaceRecorder>(*scene())) replay->StopRecording();
    }

    if (showRaceInfoMessages && ui) {
        const char* what = _raceType == RaceType::Elimination   ? " eliminated."
                           : _raceType == RaceType::LapKnockout ? " knocked out."
                                                                : " timed out.";
        // Assigning into the kept string reuses its buffer, so a usual message needs no allocation
        // in mid-race.
        knockoutText_.assign(racer->racerDetails.racerName).append(what);
        ui->ShowRaceInfo(knockoutText_, 2, engine::Color(1, 1, 1, 1));
    }

    ChangeLayer(racer->transform(), "IgnoreCollision");
    // Comes last, so that the count of racers still in drops before the next GetLastPlace call
    // relies on it.
    if (RaceRanking* ranks = FindHook<RaceRanking>(*scene())) ranks->RefreshRacerCount();
}

// Places count from 1, so the number of racers still in is also the last place: with five left,
// the racer in place 5 is returned. Null means no ranking, nobody left or no entrant on that
// object.
RaceEntrant* RaceManager::GetLastPlace() const {
    RaceRanking* ranks = FindHook<RaceRanking>(*scene());
    if (!ranks || ranks->RacersStillIn() < 1) return nullptr;
    engine::GameObject* last = ranks->RacerInPlace(ranks->RacersStillIn());
    return last ? last->GetComponent<RaceEntrant>() : nullptr;
}

void RaceManager::CalculateEliminationTime() {
    // The clock stands still until the countdown is over and stops for good once the race is
    // Complete.
    if (!raceStarted || _raceState == RaceState::Complete) return;
    eliminationCounter -= engine::Time::deltaTime();
    if (eliminationCounter > 0) return;
    // Reloaded even when nobody is knocked out. With 30 s and four racers, knockouts fall at about
    // 30, 60 and 90 s.
    eliminationCounter = eliminationTime;
    RaceRanking* ranks = FindHook<RaceRanking>(*scene());
    // The last racer still in is never knocked out by the clock.
    if (ranks && ranks->RacersStillIn() > 1) KnockoutRacer(GetLastPlace());
    // Has to follow the knockout, since it removes racers by the knockedOut flag set there.
    AllOpponentsEliminated();
}

void RaceManager::AllOpponentsEliminated() {
    // Walked by index while removing, so the racer after a removed one waits for the next
    // elimination to be looked at. A racer whose object is gone counts as out.
    for (size_t i = 0; i < eliminationList.size(); ++i) {
        RaceEntrant* racer = eliminationList[i].get();
        if (!racer || racer->knockedOut)
            eliminationList.erase(eliminationList.begin() + static_cast<std::ptrdiff_t>(i));
        // Tested after each removal: with a knocked-out opponent and the player listed, erasing
        // the opponent leaves one entry and the player finishes the race. A remaining opponent
        // triggers nothing.
        if (eliminationList.size() == 1) {
            RaceEntrant* last = eliminationList[0].get();
            if (last && last->CompareTag("Player")) last->FinishRace();
        }
    }
}

// Recurses through all descendants but leaves the layer of the transform passed in unchanged. An
// unknown layer name changes nothing.
void RaceManager::ChangeLayer(engine::Transform* racer, const std::string& LayerName) {
    if (!racer) return;
    int layer = engine::Layers::NameToLayer(LayerName);
    if (layer < 0) return;
    for (engine::Transform* child : racer->children()) {
        child->gameObject()->layer = layer;
        ChangeLayer(child, LayerName);
    }
}

void RaceManager::RespawnRacer(engine::Transform* racer, engine::Transform* node, float ignoreCollisionTime) {
    // Nothing is counted or announced before the start or without both a racer and a target node.
    if (!raceStarted || !racer || !node) return;
    if (auto* stats = racer->gameObject()->GetComponent<RaceEntrant>()) ++stats->respawnCount;
    events.Raise(RaceEvent::Of(RaceEvent::Kind::Respawn, racer->gameObject()));
    StartCoroutine(Respawn(racer, node, ignoreCollisionTime), "Respawn");
}

// The edges belong to the area: a point exactly on the minimum or maximum is inside.
bool RaceManager::OutsidePlayableArea(engine::Vector3 p) const {
    if (!limitPlayableArea) return false;
    // Written so that a position that is not a number counts as outside too.
    return !(p.x >= playableAreaMin.x && p.x <= playableAreaMax.x && p.y >= playableAreaMin.y &&
             p.y <= playableAreaMax.y && p.z >= playableAreaMin.z && p.z <= playableAreaMax.z);
}

engine::Routine RaceManager::Respawn(engine::Ref<engine::Transform> racer,
                                     engine::Ref<engine::Transform> node, float ignoreCollisionTime) {
    if (!racer || !node) co_return;
    // Cleared before the move, so the racer does not carry its old speed and spin away from the
    // node.
    StopRacerBody(*racer->gameObject());
    // Placed 0.1 above the node and turned the way it faces, which ConfigureNodes has set along
    // the route.
    racer->SetPositionAndRotation(node->position() + engine::Vector3(0, 0.1f, 0), node->rotation());
    ChangeLayer(racer.get(), "IgnoreCollision");
    co_await engine::WaitForSeconds{ignoreCollisionTime};
    // Tested again because the racer may have been destroyed during the wait; the references are
    // held as Ref for this reason.
    if (racer) ChangeLayer(racer.get(), "Default");
}

void RaceManager::DisableRacerInput(engine::GameObject* racer) {
    if (!racer) return;
    SwitchOff(racer->GetComponent<PlayerDriver>());
    SwitchOff(racer->GetComponent<AiDriver>());
    // Marking the entrant as finished applies to ghosts and replayed vehicles too, as both come
    // through here.
    if (auto* stats = racer->GetComponent<RaceEntrant>())
        if (!stats->finishedRace) stats->finishedRace = true;
}

void RaceManager::CalculateRaceRewards(int pos) {
    // Place 1 reads element 0; a place below 1 or beyond the list earns nothing.
    if (pos < 1 || static_cast<int>(raceRewards.size()) < pos) return;
    const RaceRewards& r = raceRewards[static_cast<size_t>(pos - 1)];
    if (r.currency > 0) {
        PlayerData::AddCurrency(r.currency);
        events.Raise(RaceEvent::Reward(RaceEvent::kCurrencyReward, engine::TextFormat::N0(r.currency)));
        engine::Log::Info("Reward Currency : " + std::to_string(r.currency));
    }
    // An unlock is granted and announced only while its key is not stored, so winning again brings
    // the currency but not the same vehicle or track.
    if (!r.vehicleUnlock.empty() && !engine::Preferences::HasKey(r.vehicleUnlock)) {
        PlayerData::Unlock(r.vehicleUnlock);
        events.Raise(RaceEvent::Reward(RaceEvent::kVehicleReward, r.vehicleUnlock));
        engine::Log::Info("Reward Vehicle : " + r.vehicleUnlock);
    }
    if (!r.trackUnlock.empty() && !engine::Preferences::HasKey(r.trackUnlock)) {
        PlayerData::Unlock(r.trackUnlock);
        events.Raise(RaceEvent::Reward(RaceEvent::kTrackReward, r.trackUnlock));
        engine::Log::Info("Reward Track : " + r.trackUnlock);
    }
}

// A racer without a rigid body is left as it is.
void RaceManager::StopRacerBody(engine::GameObject& racer) {
    if (auto* body = racer.GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(engine::Vector3());
        body->SetAngularVelocity(engine::Vector3());
    }
}
