// What the race manager, and the racer progress above it, ask of the components in higher folders:
// the HUD, the sound manager, the camera director, the rank manager, the route, the replay and the
// ghost, the racers' drivers, markers and drift scores. Those components derive from these small
// interfaces, and the race side finds them with an ordinary component lookup (FindHook below), so
// race/ and progress/ never depend on the folders that implement them. Each of them may be missing
// from a scene or a racer: every caller skips what is absent.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "race/AiDifficulty.h"

class RaceEntrant;

// The scene's component that implements `Hook`, or null. Objects that are switched off count, as a
// scene-wide `instance` does.
template <class Hook>
Hook* FindHook(const engine::Scene& scene) {
    return scene.FindObjectOfType<Hook>(true);
}

// The race HUD (ui/RaceUI). It also hears the race's events (RaceEvents.h): the state changes, the
// countdown and the rewards.
class RaceHud {
  public:
    virtual ~RaceHud() = default;
    // Shows one standings row per racer once the racers are on the grid.
    virtual void RefreshInRaceStandings() = 0;
    virtual void SetFinishedText(const std::string& word) = 0;
    // Leaves only the finish text on the racing panel.
    virtual void DisableRacePanelChildren() = 0;
    virtual void SetFailRace(const std::string& title, const std::string& reason) = 0;
    // Queues a line for the race message line, shown for `time` seconds.
    virtual void ShowRaceInfo(const std::string& info, float time, engine::Color c) = 0;
    // Pauses or resumes the race (the pause button).
    virtual void PauseResume() = 0;
    // Fades the screen out at `speed` alpha per second (the replay is about to play).
    virtual void StartScreenFadeOut(float speed) = 0;
};

// The race sounds that belong to no vehicle.
enum class RaceSound { Countdown, StartRace, Checkpoint, SpeedTrap };
// The moments of a race at which the music may start.
enum class MusicCue { BeforeCountdown, AfterCountdown };

// The scene's sound manager (ui/SoundManager). The countdown and start sounds it plays on the race's
// events (RaceEvents.h).
class RaceAudio {
  public:
    virtual ~RaceAudio() = default;
    virtual void PlayRaceSound(RaceSound sound) = 0;
    // Starts the music when it is set to start at `cue`.
    virtual void StartMusicAt(MusicCue cue) = 0;
    // Music set to start before the countdown starts after it instead (a race without a countdown).
    virtual void HoldMusicUntilStart() = 0;
    // The stored "MasterVolume" (1 without the key) becomes the listener's volume.
    virtual void SetVolume() = 0;
};

// The race camera director (camera/CameraManager). It follows the race manager's events (the grid,
// the start, the automatic replay: RaceEvents.h); the time trial's start and the replay viewer switch
// it themselves.
class RaceCameraDirector {
  public:
    virtual ~RaceCameraDirector() = default;
    virtual void ActivatePlayerCamera() = 0;
    virtual void ActivateCinematicCamera() = 0;
};

// The standings (progress/RankManager).
class RaceRanking {
  public:
    virtual ~RaceRanking() = default;
    // Counts the racers again (after spawning, after a knockout).
    virtual void RefreshRacerCount() = 0;
    // Racers still in the race: they hold the first places of the standings.
    virtual int RacersStillIn() const = 0;
    // The racer in a 1-based place of the standings, or null outside them.
    virtual engine::GameObject* RacerInPlace(int place) const = 0;
};

// The race's route (progress/WaypointCircuit), on the path container.
class RaceRoute {
  public:
    virtual ~RaceRoute() = default;
    // Metres once round the route (0 for a route without nodes).
    virtual float RouteLength() const = 0;
};

// The race's replay (replay/ReplayManager).
class RaceRecorder {
  public:
    virtual ~RaceRecorder() = default;
    virtual void StartRecording(const std::vector<RaceEntrant*>& racers) = 0;
    virtual void StopRecording() = 0;
    virtual int RecordedFrames() const = 0;
    // Plays the recording from its start; returns the racers the playback moves.
    virtual std::vector<engine::GameObject*> StartPlayback() = 0;
};

// The time-trial ghost on a racer (replay/GhostVehicle).
class RaceGhost {
  public:
    virtual ~RaceGhost() = default;
    // Records the lap being driven from now on.
    virtual void StartRecording() = 0;
    // Keeps the lap just driven as the best one.
    virtual void CacheValues() = 0;
    // Takes the best lap kept back as the one to play.
    virtual void UseCachedValues() = 0;
    virtual void ClearValues() = 0;
    // Turns this vehicle copy into the ghost that plays the lap.
    virtual void StartGhost() = 0;
};

// The player's controls on a racer (control/PlayerControl).
class PlayerDriver {
  public:
    virtual ~PlayerDriver() = default;
    // Switches the player's controls off and the racer's AI rider on (added when missing).
    virtual void HandOverToAI() = 0;
};

// The AI rider on a racer (control/OpponentControl).
class AiDriver {
  public:
    virtual ~AiDriver() = default;
    virtual void SetDifficulty(AiDifficulty newDifficulty) = 0;
    // Switches the AI rider off and the racer's player controls on (added when missing).
    virtual void HandOverToPlayer() = 0;
};

// A marker made for one racer from a template: its pointer or its name label (camera/).
class RacerFollower {
  public:
    virtual ~RacerFollower() = default;
    virtual void FollowRacer(engine::Transform* racer) = 0;
};

// The drift scorer on a racer (drift/DriftPointController).
class DriftScore {
  public:
    virtual ~DriftScore() = default;
    virtual float BankedDriftPoints() const = 0;
};
