// Runs the game the command line asked for: opens the saved data, the engine and its devices, the
// scene, then frames until the player quits or the requested frames/seconds have run.
#pragma once

#include "app/CommandLine.h"

namespace app {

// The scene `leanline` opens when no --scene is given.
extern const char* const kEntryScene;

// Exit codes: 0 done, 1 a failure while running, 2 a usage error or a missing scene.
int RunGame(const RunOptions& options);

// True when SDL could open a window here (a display is set, or SDL was pointed at its offscreen driver).
bool DisplayAvailable();

}  // namespace app
