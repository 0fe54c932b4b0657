// A made-up race log for the tests that draw the analysis: racers on a lap of `lapLength` metres
// whose paces take turns from lap to lap, so positions change; the speed rises and falls along the
// lap. The first racer is the player, a little slower than the rest: with six racers the last one
// named wins.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "telemetry/RaceLog.h"

namespace testing_support {

inline telemetry::RaceLog SampleRaceLog(const std::vector<std::string>& names, int laps,
                                        float lapLength = 2000) {
    using telemetry::RowKind;
    telemetry::RaceLog log;
    log.lapLength = lapLength;
    const int n = static_cast<int>(names.size());
    for (int i = 0; i < n; ++i) {
        telemetry::RacerLog r;
        r.id = i + 1;
        r.name = names[static_cast<size_t>(i)];
        r.player = i == 0;
        r.marks.push_back({RowKind::Start, 0, 1, n - i, r.player ? 1.0f : 0.0f, 0, ""});
        float t = 0;
        for (int lap = 1; lap <= laps; ++lap) {
            const float pace = 1 + 0.01f * static_cast<float>((i + lap) % n) + (r.player ? 0.015f : 0.0f);
            for (float d = 0; d < lapLength; d += 30) {
                const float speed = (40 + 25 * std::sin(d / lapLength * 6.2832f * 3)) / pace;  // m/s
                r.trace.push_back({t, d, speed, lap, 1});
                t += 30 / speed;
            }
            const float lapStart = r.marks.back().time;
            r.marks.push_back({RowKind::Lap, t, lap + 1, 1, t - lapStart, lap, ""});
        }
        r.marks.push_back({RowKind::Finish, t, laps + 1, 1, t, 0, ""});
        log.racers.push_back(r);
    }
    return log;
}

}  // namespace testing_support
