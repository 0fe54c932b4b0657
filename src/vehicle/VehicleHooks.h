// What the bike asks of components that live in higher subsystems (race manager, racer records,
// sound manager, replay, ghost, drift scoring). Those components derive from these small interfaces, so the
// bike finds them with an ordinary component lookup and the vehicle code never depends on their folders.
#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/math/Vector.h"

namespace engine {
class GameObject;
}

// The scene's sound manager plays crash sounds for the bike.
class VehicleClipPlayer {
  public:
    virtual ~VehicleClipPlayer() = default;
    virtual void PlayClip(std::shared_ptr<engine::AudioClip> clip, engine::Vector3 position, float volume,
                          float minDistance) = 0;
};

// A replay (scene-wide) or a ghost (on the racer itself) that sets the chassis pose during playback;
// the bike skips its own lean while it says so.
class ChassisPlaybackSource {
  public:
    virtual ~ChassisPlaybackSource() = default;
    // True while this source drives the chassis of `racer`.
    virtual bool PlaysBackChassis(const engine::GameObject& racer) const = 0;
};

// The drift scorer on the same racer; the bike's wheel-spin step tells it whether the rear wheel
// slides.
class DriftFlagReceiver {
  public:
    virtual ~DriftFlagReceiver() = default;
    virtual void SetDrifting(bool drifting) = 0;
};

// The scene's race manager. While a scene has one, a bike waits for the race to start before it
// answers its controls.
class RaceStartGate {
  public:
    virtual ~RaceStartGate() = default;
};

// A racer's record of the race, on the racer's root object. A bike's slipstream pulls only behind
// racers.
class SlipstreamRacer {
  public:
    virtual ~SlipstreamRacer() = default;
};

// A racer's record of the race, on the racer's root object: the rider celebrates once it has
// finished.
class FinishedRacer {
  public:
    virtual ~FinishedRacer() = default;
    virtual bool HasFinishedRace() const = 0;
};
