// `leanline --ideal-lap` and `leanline --lap-table`: every bike on the bike bench (acceleration,
// braking, grass and gravel), its ideal lap of every shipped track, and with --lap-table the AI's
// best lap on that bike at each difficulty beside it, the share of the bike's top speed it reached
// and the respawns it needed, then a full field at each difficulty.
#pragma once

#include "app/CommandLine.h"

namespace app {

int RunLapTable(const RunOptions& options);

}  // namespace app
