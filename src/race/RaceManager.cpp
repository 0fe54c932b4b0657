/*
 * Runs a race from scene load to the results. At scene start the settings are adjusted to the race
 * kind, the route nodes are turned along the path, and opponents are spawned around the player's
 * vehicle and named; then either the starting grid is announced or the countdown coroutine begins.
 * The countdown hands over to StartRace, which frees the vehicles and sets raceStarted. EndRace
 * pays the reward at once and leaves the move to Complete to a delayed coroutine. The steps share
 * the settings members as their state and report progress through events, so their order matters.
 */
#include "race/RaceManager.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/assets/TextAsset.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/StringHelpers.h"
#include "platform/core/TextFormat.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "race/DataLoader.h"
#include "race/RaceHooks.h"
#include "vehicle/VehicleController.h"

ENGINE_REGISTER_COMPONENT(RaceManager)

namespace {

// Every node below `container` in hierarchy order, the container itself left out.
std::vector<engine::Transform*> NodesBelow(engine::Transform* container) {
    // Nested descendants count as well as direct children, so a helper object placed under a
    // container becomes a waypoint or a grid slot too. A null container gives an empty list.
    std::vector<engine::Transform*> out;
    if (!container) return out;
    container->gameObject()->VisitHierarchy(true, [&](const engine::GameObject& go) {
        if (go.transform() != container) out.push_back(go.transform());
        return true;
    });
    return out;
}

// Searches the scene anew on each call, so racers spawned a moment earlier are included.
std::vector<RaceEntrant*> AllRacers() {
    return engine::FindObjectsOfType<RaceEntrant>();
}

// Lets the racer's vehicle (bike or car) answer its controls (or not); a racer without one is left
// as it is.
void SetControllable(engine::GameObject& racer, bool on) {
    if (auto* vehicle = racer.GetComponent<VehicleController>()) vehicle->SetControllable(on);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation and scene start

void RaceManager::Awake() {
    // Set before the early return below, so the manager can be reached whether or not preferences
    // are loaded.
    instance = this;
    if (!loadRacePreferences) return;
    // Preferences have to be in place before Start, which derives laps, clocks and the grid from
    // these settings.
    if (auto* loader = engine::FindObjectOfType<DataLoader>())
        loader->LoadRacePreferences();
    else
        engine::Log::Warning("Add a DataLoader component to your scene to load race preferences!");
}

void RaceManager::OnDestroy() {
    // Cleared only while it still points here, so a manager that has since taken over the slot is
    // not wiped out by the old one's destruction.
    if (instance.get() == this) instance = nullptr;
}

// The race kind can change totalRacers, totalLaps and showStartingGrid, all of which SpawnRacers
// reads, so its settings must be applied before spawning.
void RaceManager::Start() {
    CheckSceneManagers();
    KeepRoomForKnockouts();
    ApplyRaceTypeSettings();
    ConfigureNodes();
    SpawnRacers();
}

// Reports only and stops nothing: the code that uses these hooks tests each one for null and skips
// its part when it is absent.
void RaceManager::CheckSceneManagers() {
    std::string missing;
    // Collects the absent names into one comma-separated list, so a scene lacking several managers
    // logs a single error.
    auto note = [&](bool present, const char* name) {
        if (present) return;
        if (!missing.empty()) missing += ", ";
        missing += name;
    };
    note(FindHook<RaceRanking>(*scene()) != nullptr, "RankManager");
    note(FindHook<RaceHud>(*scene()) != nullptr, "RaceUI");
    note(FindHook<RaceCameraDirector>(*scene()) != nullptr, "Vorn.CameraManager");
    if (!missing.empty())
        engine::Log::Error("This race scene has no " + missing +
                           "; the race runs without what they do (ranking, HUD, camera switching).");
}

// A knockout comes in the middle of the race: its message gets room now, and the hooks it looks up
// are looked up once, so that the scene lists their type from the start.
void RaceManager::KeepRoomForKnockouts() {
    // The 64 characters are a starting capacity, not a limit; a longer message still works but
    // makes the string allocate.
    knockoutText_.reserve(64);
    FindHook<RaceRecorder>(*scene());
}

void RaceManager::ApplyRaceTypeSettings() {
    switch (_raceType) {
        case RaceType::Circuit:
            timerType = TimerType::CountUp;
            break;
        case RaceType::LapKnockout:
            // Two racers are the least that leave someone to knock out, and they keep the lap
            // count below at 1 or more; six racers give five laps.
            if (totalRacers <= 1) totalRacers = 2;
            timerType = TimerType::CountUp;
            totalLaps = totalRacers - 1;  // one racer leaves per lap
            break;
        // A time trial is driven alone. With the grid switched off, SpawnRacers goes on to
        // Countdown, which returns at once for this kind.
        case RaceType::TimeTrial:
            enableReplay = false;
            showStartingGrid = false;
            timerType = TimerType::CountUp;
            totalRacers = 1;
            if (RaceAudio* sound = FindHook<RaceAudio>(*scene())) sound->HoldMusicUntilStart();
            break;
        // Keeps the timer type chosen in the scene, unlike the other kinds.
        case RaceType::SpeedTrap:
            break;
        case RaceType::Checkpoints:
            timerType = TimerType::CountDown;
            break;
        case RaceType::Elimination:
            if (totalRacers <= 1) totalRacers = 2;
            timerType = TimerType::CountDown;
            // Loads the clock with a full interval, so the first elimination comes eliminationTime
            // seconds after the start and not on the first frame.
            eliminationCounter = eliminationTime;
            break;
        case RaceType::Drift:
            totalRacers = 1;
            showStartingGrid = false;
            // A drift race counts down only when it has a time limit; otherwise its clock runs up.
            timerType = timeLimit ? TimerType::CountDown : TimerType::CountUp;
            break;
    }
}

void RaceManager::ConfigureNodes() {
    std::vector<engine::Transform*> nodes = NodesBelow(pathContainer.get());
    for (size_t i = 0; i < nodes.size(); ++i) {
        // The modulo closes the loop: with nodes 0 to 4, node 4 turns towards node 0. A lone node
        // would be its own successor and is left unturned.
        engine::Transform* next = nodes[(i + 1) % nodes.size()];
        if (next != nodes[i]) nodes[i]->LookAt(*next);
    }
    // Reset first, so a missing container or a container without a route leaves the distance at 0
    // and not at a stale value.
    raceDistance = 0;
    if (pathContainer)
        if (auto* route = pathContainer->gameObject()->GetComponent<RaceRoute>())
            raceDistance = route->RouteLength();
}

void RaceManager::SpawnRacers() {
    // Without a player vehicle nothing is spawned and neither the grid event nor the countdown
    // follows.
    if (!playerCar) {
        engine::Log::Error("Please add a player vehicle!");
        return;
    }

    // The list may hold entries from the scene set-up; it is rebuilt so that index i is grid slot
    // i in hierarchy order.
    spawnpoints.clear();
    for (engine::Transform* t : NodesBelow(spawnpointContainer.get())) spawnpoints.emplace_back(t);

    // The field cannot outgrow its grid: 12 racers on 8 spawn points become 8. The start rank is
    // then limited by the reduced count, so this has to come first.
    totalRacers = SetValue(totalRacers, static_cast<int>(spawnpoints.size()));
    if (totalRacers > kMaxRacers) totalRacers = kMaxRacers;
    playerStartRank = SetValue(playerStartRank, totalRacers);
    totalLaps = engine::Mathf::Clamp(totalLaps, 1, kMaxLaps);

    // Never last on the grid when there is someone to start behind.
    if (_playerSpawnPosition == PlayerSpawnPosition::Randomized)
        playerStartRank = engine::Random::Range(1, totalRacers);

    // Too few templates for one each, so they are reused at random. Six racers need five
    // opponents; with three templates, removing each pick would leave two slots empty.
    if (static_cast<int>(opponentCars.size()) < totalRacers - 1) {
        _aiSpawnType = AISpawnType::Randomized;
        allowDuplicateRacers = true;
    }

    for (int i = 0; i < totalRacers; ++i) {
        // Ranks count from 1 and slots from 0, so start rank 4 keeps slot 3 free.
        if (i == playerStartRank - 1) continue;  // the scene's own player vehicle stands here
        if (opponentCars.empty()) continue;
        // These defaults serve the ordered mode: taking the front template and removing it walks
        // through the list in order.
        size_t pick = 0;
        bool removePick = true;
        if (_aiSpawnType == AISpawnType::Randomized) {
            // The result is used directly as an index, which relies on the upper bound being
            // exclusive.
            pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(opponentCars.size())));
            removePick = !allowDuplicateRacers;
        }
        engine::GameObject* original = opponentCars[pick].get();
        engine::Transform* sp = spawnpoints[static_cast<size_t>(i)].get();
        // A template or spawn point that no longer exists leaves this slot empty, while the rest
        // of the grid is still filled.
        if (original && sp) engine::Instantiate(*original, sp->position(), sp->rotation());
        // Removing the used template is what prevents duplicates. It shrinks the settings list
        // itself, so opponentCars no longer holds the full choice afterwards.
        if (removePick) opponentCars.erase(opponentCars.begin() + static_cast<std::ptrdiff_t>(pick));
    }

    // The ranking and the HUD are told only after the loop, once the opponents exist to be
    // counted.
    if (RaceRanking* ranks = FindHook<RaceRanking>(*scene())) ranks->RefreshRacerCount();
    if (RaceHud* ui = FindHook<RaceHud>(*scene())) ui->RefreshInRaceStandings();
    SetRacerPreferences();

    // Exactly one of the two paths is taken. With the grid shown, the countdown is not started
    // here.
    if (showStartingGrid)
        events.Raise(RaceEvent::Of(RaceEvent::Kind::OnGrid));  // the camera director shows the grid
    else
        StartCoroutine(Countdown(countdownDelay), "Countdown");
}

// Works on whatever racers are in the scene, the player's vehicle included, so it has to run after
// the opponents are spawned.
void RaceManager::SetRacerPreferences() {
    std::vector<RaceEntrant*> racers = AllRacers();
    // A list filled in beforehand is used as it stands; the text asset is read only when there are
    // no names.
    if (opponentNamesList.empty()) LoadRacerNames();

    for (RaceEntrant* racer : racers) {
        engine::GameObject* go = racer->gameObject();
        go->name = ReplaceString(go->name, "(Clone)");

        // The player gets its own name and pointer, then skips the rest, so it uses up no opponent
        // name and receives no AI difficulty.
        if (go->CompareTag("Player")) {
            if (assignPlayerName) racer->racerDetails.racerName = playerName;
            if (showRacerPointers && playerPointer)
                if (engine::GameObject* p = engine::Instantiate(*playerPointer))
                    if (auto* pointer = p->GetComponent<RacerFollower>())
                        pointer->FollowRacer(go->transform());
            continue;
        }

        if (assignAiRacerNames) {
            // Counts opponents that get a listed name too, so that fallback numbers carry on from
            // the list's length.
            ++opponentsNamed_;
            if (opponentNamesList.empty()) {
                racer->racerDetails.racerName = FallbackRacerName();
            } else {
                size_t index =
                    static_cast<size_t>(engine::Random::Range(0, static_cast<int>(opponentNamesList.size())));
                racer->racerDetails.racerName = opponentNamesList[index];
                // Each name is drawn without being put back, so a name is repeated only if the
                // list itself contains it twice.
                opponentNamesList.erase(opponentNamesList.begin() + static_cast<std::ptrdiff_t>(index));
            }
        }
        if (showRacerNames && racerName)
            if (engine::GameObject* tag = engine::Instantiate(*racerName))
                if (auto* label = tag->GetComponent<RacerFollower>()) label->FollowRacer(go->transform());
        if (showRacerPointers && opponentPointer)
            if (engine::GameObject* p = engine::Instantiate(*opponentPointer))
                if (auto* pointer = p->GetComponent<RacerFollower>()) pointer->FollowRacer(go->transform());
        if (auto* ai = go->GetComponent<AiDriver>()) ai->SetDifficulty(aiDifficulty);
    }
}

std::string RaceManager::FallbackRacerName() {
    // Numbered by the opponent's place in the naming order: the 31st opponent of a 30-name list is
    // "Rider 31".
    return "Rider " + std::to_string(opponentsNamed_);
}

// On failure the list stays empty and the opponents get numbered fallback names, so a missing
// asset does not stop the race.
void RaceManager::LoadRacerNames() {
    std::shared_ptr<engine::TextAsset> text = engine::AssetDatabase::Load<engine::TextAsset>("RacerNames");
    if (!text) {
        engine::Log::Info(
            "Names not found! Please add a .txt file named 'RacerNames' with a list of names to /Resources "
            "folder.");
        return;
    }
    opponentNames = text;
    nameReader.emplace(text->text);
    int lineNumber = 0;
    while (std::optional<std::string> line = nameReader->ReadLine()) {
        ++lineNumber;
        // Adds a line only when the list is shorter than the line's number. An empty list takes
        // every line; one that already held two names would gain lines from the third on.
        if (static_cast<int>(opponentNamesList.size()) < lineNumber) opponentNamesList.push_back(*line);
    }
    // The reader is needed only for this loop; opponentNames keeps the asset itself.
    nameReader.reset();
}

// ---------------------------------------------------------------------------------------------
// Countdown, start, end

engine::Routine RaceManager::Countdown(float delay) {
    // Leaves before the state switch, the music cue and StartRace, so none of these happen here
    // for a time trial.
    if (_raceType == RaceType::TimeTrial) co_return;

    // Switching before the delay also ends the StartingGrid state, in which PauseRace refuses to
    // act.
    SwitchRaceState(RaceState::Racing);  // the camera director switches to the player camera
    if (RaceAudio* sound = FindHook<RaceAudio>(*scene())) sound->StartMusicAt(MusicCue::BeforeCountdown);

    co_await engine::WaitForSeconds{delay};

    startCountdown = true;
    // One above the first number, because each step lowers the value before announcing it. With
    // countdownFrom 3 it starts at 4, and the steps announce 3, 2 and 1; the step to 0 is
    // announced by the branch below on the next frame.
    currentCountdownTime = countdownFrom + 1;
    // Clearing startCountdown from outside ends the loop without starting the race.
    while (startCountdown) {
        countdownTimer -= engine::Time::deltaTime();
        if (currentCountdownTime <= 0) {
            startCountdown = false;
            events.Raise(RaceEvent::Countdown(0));
            // The race starts in the same frame as the 0 event; the -1 event follows one second
            // later, while the race is already running.
            StartRace();
            co_await engine::WaitForSeconds{1};
            events.Raise(RaceEvent::Countdown(-1));
            co_await engine::NextFrame{};
            co_return;
        }
        // Each step reloads a full second and drops any overshoot, so steps last about a second,
        // rounded to whole frames.
        if (countdownTimer < 0.01f) {
            currentCountdownTime -= 1;
            countdownTimer = 1;
            if (currentCountdownTime > 0) events.Raise(RaceEvent::Countdown(currentCountdownTime));
        }
        co_await engine::NextFrame{};
    }
}

void RaceManager::StartRace() {
    std::vector<RaceEntrant*> racers = AllRacers();
    for (RaceEntrant* racer : racers) {
        SetControllable(*racer->gameObject(), true);
        // The list starts with every racer, the player included; AllOpponentsEliminated thins it
        // out until one is left.
        if (_raceType == RaceType::Elimination) eliminationList.emplace_back(racer);
    }
    if (enableReplay)
        if (auto* replay = GetComponent<RaceRecorder>()) replay->StartRecording(racers);
    if (RaceAudio* sound = FindHook<RaceAudio>(*scene())) sound->StartMusicAt(MusicCue::AfterCountdown);
    // Set before the event goes out, so listeners that test raceStarted already see a running
    // race.
    raceStarted = true;
    events.Raise(RaceEvent::Of(RaceEvent::Kind::Start));
}

// The rank counts from 1 and selects the reward; a rank without a matching reward entry pays
// nothing.
void RaceManager::EndRace(int rank) {
    StartCoroutine(EndRaceRoutine(), "EndRaceRoutine");
    // Raised at once, while the state changes three seconds later, so the race cannot be paused in
    // between.
    raceCompleted = true;
    CalculateRaceRewards(rank);
    if (RaceRecorder* replay = FindHook<RaceRecorder>(*scene())) replay->StopRecording();
}

engine::Routine RaceManager::EndRaceRoutine() {
    if (RaceHud* ui = FindHook<RaceHud>(*scene())) {
        ui->DisableRacePanelChildren();
        ui->SetFinishedText("RACE COMPLETED");
    }
    co_await engine::WaitForSeconds{3};
    // The replay has to start before the switch to Complete, because that switch is what
    // overwrites the Replay state and raises the state event.
    if (autoStartReplay) AutoStartReplay();
    SwitchRaceState(RaceState::Complete);
}

void RaceManager::AutoStartReplay() {
    RaceRecorder* replay = FindHook<RaceRecorder>(*scene());
    // With no recorder or no recorded frames the replay is skipped, and the caller still moves on
    // to Complete.
    if (!replay || replay->RecordedFrames() <= 0) return;
    if (RaceHud* ui = FindHook<RaceHud>(*scene())) ui->StartScreenFadeOut(0.5f);
    _raceState = RaceState::Replay;  // the HUD is refreshed by the switch to Complete that follows
    std::vector<engine::GameObject*> replayed = replay->StartPlayback();
    events.Raise(RaceEvent::Of(RaceEvent::Kind::ReplayStart));  // the cinematic camera takes over
    // Switches the drivers off so that they do not steer vehicles that the playback is moving.
    for (engine::GameObject* racer : replayed) DisableRacerInput(racer);
}

void RaceManager::PauseRace() {
    // Refuses to toggle on the grid and after the finish; in other states the same call pauses and
    // resumes.
    if (raceCompleted || _raceState == RaceState::StartingGrid) return;
    if (_raceState == RaceState::Paused) {
        SwitchRaceState(RaceState::Racing);
        engine::Time::SetTimeScale(1);
        // The sound manager re-applies the player's volume; without one, the volume the race had
        // before the pause comes back, so a scene without music is not left silent for good.
        if (RaceAudio* sound = FindHook<RaceAudio>(*scene()))
            sound->SetVolume();
        else
            engine::AudioListener::SetVolume(volumeBeforePause_);
    } else {
        SwitchRaceState(RaceState::Paused);
        engine::Time::SetTimeScale(0);
        // Has to be read before muting, or resuming without a sound manager would restore 0.
        volumeBeforePause_ = engine::AudioListener::volume();
        engine::AudioListener::SetVolume(0);
    }
}

// The old state is kept for the event and the new one stored before raising it, so a listener that
// reads _raceState sees the same value the event carries.
void RaceManager::SwitchRaceState(RaceState state) {
    const RaceState from = _raceState;
    _raceState = state;
    events.Raise(RaceEvent::StateChange(static_cast<int>(from), static_cast<int>(state)));
}

// Only elimination races need work here each frame; the countdown runs in its own coroutine.
void RaceManager::Update() {
    if (_raceType == RaceType::Elimination) CalculateEliminationTime();
}

// ---------------------------------------------------------------------------------------------
// Helpers

namespace {

// A value of 0 or more in decimal, at least two digits wide ("%02d").
void AppendTwoDigits(std::string& out, int value) {
    // Twelve characters are enough for the ten digits of the largest int.
    char digits[12];
    int n = 0;
    // Digits come out lowest first and are written back in reverse: 7 is stored as '7', '0' and
    // appended as "07". Testing at the end gives 0 a digit as well.
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    if (n < 2) digits[n++] = '0';
    while (n > 0) out.push_back(digits[--n]);
}

}  // namespace

// Gives minutes, seconds and hundredths, cut off and not rounded: 83.456 s has 1 minute, 83 % 60 =
// 23 seconds and 8345 % 100 = 45 hundredths, so "01:23:45". Minutes are not wrapped into hours.
std::string RaceManager::FormatTime(float time) {
    // Beyond this the hundredths no longer fit an int; such clocks only come from broken values.
    constexpr float kLimit = 21474000.0f;
    // Handled before the clamp, since comparisons with NaN are false and converting it to int is
    // undefined.
    if (std::isnan(time)) time = 0;
    time = engine::Mathf::Clamp(time, -kLimit, kLimit);
    // Floor makes the minutes negative for any time below zero, which sends such times to the
    // general formatter at the end.
    int minutes = static_cast<int>(std::floor(time / 60.0f));
    int seconds = static_cast<int>(time) % 60;
    int hundredths = static_cast<int>(time * 100.0f) % 100;
    // Every racer's clocks are formatted every frame; the common case is written digit by digit, as
    // "%02d:%02d:%02d" would write it.
    if (minutes >= 0 && seconds >= 0 && hundredths >= 0) {
        std::string text;
        AppendTwoDigits(text, minutes);
        text.push_back(':');
        AppendTwoDigits(text, seconds);
        text.push_back(':');
        AppendTwoDigits(text, hundredths);
        return text;
    }
    return engine::TextFormat::Format("{0:00}:{1:00}:{2:00}", minutes, seconds, hundredths);
}

std::string RaceManager::ReplaceString(const std::string& stringValue, const std::string& toRemove) {
    return engine::Strings::RemoveAll(stringValue, toRemove);
}

// The upper limit is tested first and wins over the minimum of 1: (8, 4) gives 4, (0, 5) gives 1,
// but (4, 0) gives 0.
int RaceManager::SetValue(int val, int otherVal) {
    if (otherVal < val) return otherVal;
    if (val < 2) return 1;
    return val;
}

// Lists settings and run-time values alike under text keys. The event hub, the name reader and the
// private members are left out, so a new member that should be visible here needs its own line.
void RaceManager::Reflect(engine::Reflector& r) {
    engine::Field(r, "aiDifficulty", aiDifficulty);
    engine::Field(r, "_raceType", _raceType);
    engine::Field(r, "_raceState", _raceState);
    engine::Field(r, "_playerSpawnPosition", _playerSpawnPosition);
    engine::Field(r, "_aiSpawnType", _aiSpawnType);
    engine::Field(r, "timerType", timerType);
    engine::Field(r, "totalLaps", totalLaps);
    engine::Field(r, "totalRacers", totalRacers);
    engine::Field(r, "playerStartRank", playerStartRank);
    engine::Field(r, "countdownFrom", countdownFrom);
    engine::Field(r, "currentCountdownTime", currentCountdownTime);
    engine::Field(r, "raceDistance", raceDistance);
    engine::Field(r, "countdownDelay", countdownDelay);
    engine::Field(r, "countdownTimer", countdownTimer);
    engine::Field(r, "initialCheckpointTime", initialCheckpointTime);
    engine::Field(r, "driftTimeLimit", driftTimeLimit);
    engine::Field(r, "eliminationTime", eliminationTime);
    engine::Field(r, "eliminationCounter", eliminationCounter);
    engine::Field(r, "ghostAlpha", ghostAlpha);
    engine::Field(r, "goldDriftPoints", goldDriftPoints);
    engine::Field(r, "silverDriftPoints", silverDriftPoints);
    engine::Field(r, "bronzeDriftPoints", bronzeDriftPoints);
    engine::Field(r, "pathContainer", pathContainer);
    engine::Field(r, "spawnpointContainer", spawnpointContainer);
    engine::Field(r, "checkpointContainer", checkpointContainer);
    engine::Field(r, "playerCar", playerCar);
    engine::Field(r, "playerPointer", playerPointer);
    engine::Field(r, "opponentPointer", opponentPointer);
    engine::Field(r, "racerName", racerName);
    engine::Field(r, "activeGhostCar", activeGhostCar);
    engine::Field(r, "opponentCars", opponentCars);
    engine::Field(r, "spawnpoints", spawnpoints);
    engine::Field(r, "raceRewards", raceRewards);
    engine::Field(r, "opponentNamesList", opponentNamesList);
    engine::Field(r, "eliminationList", eliminationList);
    engine::Field(r, "opponentNames", opponentNames);
    engine::Field(r, "playerName", playerName);
    engine::Field(r, "ghostShader", ghostShader);
    engine::Field(r, "ghostMaterial", ghostMaterial);
    engine::Field(r, "startCountdown", startCountdown);
    engine::Field(r, "continueAfterFinish", continueAfterFinish);
    engine::Field(r, "showRacerNames", showRacerNames);
    engine::Field(r, "showRacerPointers", showRacerPointers);
    engine::Field(r, "showRaceInfoMessages", showRaceInfoMessages);
    engine::Field(r, "forceWrongwayRespawn", forceWrongwayRespawn);
    engine::Field(r, "raceStarted", raceStarted);
    engine::Field(r, "raceCompleted", raceCompleted);
    engine::Field(r, "loadRacePreferences", loadRacePreferences);
    engine::Field(r, "allowDuplicateRacers", allowDuplicateRacers);
    engine::Field(r, "assignAiRacerNames", assignAiRacerNames);
    engine::Field(r, "assignPlayerName", assignPlayerName);
    engine::Field(r, "enableGhostVehicle", enableGhostVehicle);
    engine::Field(r, "useGhostMaterial", useGhostMaterial);
    engine::Field(r, "enableReplay", enableReplay);
    engine::Field(r, "autoStartReplay", autoStartReplay);
    engine::Field(r, "showStartingGrid", showStartingGrid);
    engine::Field(r, "timeTrialAutoDrive", timeTrialAutoDrive);
    engine::Field(r, "timeLimit", timeLimit);
    engine::Field(r, "limitPlayableArea", limitPlayableArea);
    engine::Field(r, "playableAreaMin", playableAreaMin);
    engine::Field(r, "playableAreaMax", playableAreaMax);
}
