// The few things racer progress asks of the bike, the sound manager and the ghost. Each racer part
// lives in its own folder and may not be in a given build of the scene (a racer without a bike
// controller, a race without a sound manager), so these calls skip what is absent.
#pragma once

#include "platform/core/Core.h"

class RaceManager;

namespace progressbridge {

// The racer's speed in its bike's display unit (0 without a bike controller).
float VehicleSpeed(const engine::GameObject& racer);
// Sets the bike controller's `controllable` flag; false when the racer has no bike controller.
bool SetControllable(engine::GameObject& racer, bool on);
void PlayCheckpointSound();
void PlaySpeedTrapSound();
void PlayStartRaceSound();
// Makes the player camera the active one (through the camera director).
void ActivatePlayerCamera();
// Lap-end ghost bookkeeping for a racer that carries a ghost vehicle component.
void GhostLapEnded(RaceManager& race, engine::GameObject& racer, bool firstLap, bool beatLastLap);
// Starts the ghost recording of a racer that carries a ghost vehicle component.
void StartGhostRecording(engine::GameObject& racer);

}  // namespace progressbridge
