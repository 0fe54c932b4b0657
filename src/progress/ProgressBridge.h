// The few things racer progress asks of the bike, the sound manager, the camera director and the
// ghost, in one place. Any of them may be missing from a racer or a scene (a racer without a bike
// controller, a race without a sound manager): each call skips what is absent. The sound manager,
// the cameras and the ghost live above this folder and are reached through race/RaceHooks.h.
#pragma once

#include "platform/core/Core.h"

class RaceManager;

namespace progressbridge {

// The racer's speed in its vehicle's display unit (0 without a bike or car controller).
float VehicleSpeed(const engine::GameObject& racer);
// Sets the vehicle controller's `controllable` flag; false when the racer has no bike or car.
bool SetControllable(engine::GameObject& racer, bool on);
void PlayCheckpointSound();
void PlaySpeedTrapSound();
// Makes the player camera the active one (through the camera director).
void ActivatePlayerCamera();
// Lap-end ghost bookkeeping for a racer that carries a ghost vehicle component.
void GhostLapEnded(RaceManager& race, engine::GameObject& racer, bool firstLap, bool beatLastLap);
// Starts the ghost recording of a racer that carries a ghost vehicle component.
void StartGhostRecording(engine::GameObject& racer);

}  // namespace progressbridge
