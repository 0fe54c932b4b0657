/*
 * Keeps the race's standings in one array, racers still in at the front and knocked-out ones
 * behind. RefreshRacerCount updates the list of trackers and moves the lines of newly knocked-out
 * racers; the other steps rely on its counts, so it must run whenever the set of racers changes.
 * SortRanks refills and sorts the front part each frame, and SetCarRank, on a slower timer, copies
 * the order into the statistics. That rank flows back into the next sort as a tie-break, so the
 * two steps feed each other.
 */
#include "progress/RankManager.h"

#include <algorithm>
#include <cmath>

#include "progress/ProgressTracker.h"
#include "progress/Statistics.h"
#include "race/RaceHooks.h"
#include "race/RaceManager.h"

ENGINE_REGISTER_COMPONENT(RankManager)

engine::Ref<RankManager> RankManager::instance;

namespace {

// A float order that stays a strict weak order when a key is NaN (NaN sorts lowest), so a broken
// value can never send the sort out of bounds.
int CompareKeys(float a, float b) {
    const bool an = std::isnan(a), bn = std::isnan(b);
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

float DriftPointsOf(engine::GameObject* racer) {
    if (auto* drift = racer->GetComponent<DriftScore>()) return drift->BankedDriftPoints();
    return 0;
}

}  // namespace

int RankManager::Ranker::Compare(const Ranker& x, const Ranker& y, bool bySpeedRecord) {
    return bySpeedRecord ? CompareKeys(x.speedRecord, y.speedRecord)
                         : CompareKeys(x.raceCompletion, y.raceCompletion);
}

int RankManager::Ranker::Compare(const Ranker& x, const Ranker& y) {
    RaceManager* race = RaceManager::instance.get();
    return Compare(x, y, race && race->_raceType == RaceManager::RaceType::SpeedTrap);
}

void RankManager::Ranker::Reflect(engine::Reflector& r) {
    engine::Field(r, "racer", racer);
    engine::Field(r, "raceCompletion", raceCompletion);
    engine::Field(r, "speedRecord", speedRecord);
}

void RankManager::Awake() {
    instance = this;
}

void RankManager::OnDestroy() {
    // The check keeps a manager destroyed late from clearing the pointer of another one that has
    // since taken its place.
    if (instance.get() == this) instance = nullptr;
}

void RankManager::Start() {
    InvokeRepeating(
        "SetCarRank", [this] { SetCarRank(); }, 0.1f, 0.5f);
}

void RankManager::RefreshRacerCount() {
    std::vector<Vorn::Statistics*>& racers = found_;
    scene()->FindObjectsOfType(racers);
    // totalRacers keeps the full count even above the limit; only the list that gets ranked is
    // cut.
    totalRacers = static_cast<int>(racers.size());
    if (totalRacers > kMaxRacers) {
        if (!reportedLimit_) {
            engine::Log::Error("RankManager: " + std::to_string(totalRacers) +
                               " racers in the scene, at most " + std::to_string(kMaxRacers) +
                               " can be ranked; ranking the first " + std::to_string(kMaxRacers) + ".");
            reportedLimit_ = true;
        }
        racers.resize(kMaxRacers);
    }

    // The standings keep the racers still in at the front and the knocked-out ones behind them,
    // each with its last values, the most recently knocked out first. Sorting only the front part
    // keeps a knocked-out racer from being overwritten by (or swapped with) a racer still in.
    std::vector<Ranker> out;
    for (Vorn::Statistics* stats : racers) {
        ProgressTracker* tracker = stats->GetComponent<ProgressTracker>();
        auto it = std::find(racerStats.begin(), racerStats.end(), engine::Ref<ProgressTracker>(tracker));
        if (stats->knockedOut) {
            if (it != racerStats.end()) {
                // Erasing the tracker first makes racerStats.size() the number of racers left,
                // which is the index where the knocked-out part begins. With 4 racers in and the
                // third one out, 3 trackers remain and the line goes in at index 3, ahead of
                // earlier knockouts.
                racerStats.erase(it);
                // Newly out: its line moves to the head of the knocked-out part.
                auto line = std::find_if(racerRanks.begin(), racerRanks.end(), [&](const Ranker& r) {
                    return r.racer.get() == stats->gameObject();
                });
                // The copy is taken before the erase, which would invalidate `line`. A racer that
                // was never ranked gets an empty line.
                Ranker kept = line != racerRanks.end() ? *line : Ranker{};
                kept.racer = stats->gameObject();
                if (line != racerRanks.end()) racerRanks.erase(line);
                racerRanks.insert(racerRanks.begin() + std::min<size_t>(racerStats.size(), racerRanks.size()),
                                  kept);
            }
        } else if (tracker && it == racerStats.end()) {
            racerStats.emplace_back(tracker);
        }
    }
    // Trackers of racers that left the scene.
    racerStats.erase(std::remove_if(racerStats.begin(), racerStats.end(),
                                    [](const engine::Ref<ProgressTracker>& t) { return !t; }),
                     racerStats.end());
    currentRacers = static_cast<int>(racerStats.size());
    const int kept = std::min(totalRacers, kMaxRacers);
    // On the first call this cuts the 100 blank lines down to the racers present; taking the
    // larger count leaves a line for each tracker.
    racerRanks.resize(static_cast<size_t>(std::max(kept, currentRacers)));
}

void RankManager::SortRanks() {
    const int active = std::min(currentRacers, static_cast<int>(racerRanks.size()));
    for (int k = 0; k < active; ++k) {
        ProgressTracker* tracker = racerStats[static_cast<size_t>(k)].get();
        if (!tracker) continue;
        Ranker& line = racerRanks[static_cast<size_t>(k)];
        Vorn::Statistics* stats = tracker->_statistics.get();
        line.racer = tracker->gameObject();
        // Two racers at 42.50 with ranks 2 and 3 get 42.4998 and 42.4997, so the one already ahead
        // stays ahead and tied racers do not swap places from frame to frame. Even rank 100
        // subtracts just 0.01, one rounding step of the completion.
        line.raceCompletion =
            tracker->raceCompletion - (stats ? static_cast<float>(stats->rank) / 10000.0f : 0.0f);
        line.speedRecord = stats ? stats->speedRecord : 0.0f;
    }
    RaceManager* race = RaceManager::instance.get();
    const bool bySpeed = race && race->_raceType == RaceManager::RaceType::SpeedTrap;
    auto end = racerRanks.begin() + active;
    std::sort(racerRanks.begin(), end,
              [bySpeed](const Ranker& a, const Ranker& b) { return Ranker::Compare(a, b, bySpeed) < 0; });
    // The comparer sorts ascending, so reversing puts the leader at entry 0 and a NaN key behind
    // the other racers still in.
    std::reverse(racerRanks.begin(), end);
}

void RankManager::Update() {
    SortRanks();
}

void RankManager::SetCarRank() {
    RaceManager* race = RaceManager::instance.get();
    const bool drift = race && race->_raceType == RaceManager::RaceType::Drift;
    const int active = std::min(currentRacers, static_cast<int>(racerRanks.size()));
    // Only the racers still in are written, so a knocked-out racer keeps the rank it had.
    for (int k = 0; k < active; ++k) {
        engine::GameObject* racer = racerRanks[static_cast<size_t>(k)].racer.get();
        if (!racer) continue;
        Vorn::Statistics* stats = racer->GetComponent<Vorn::Statistics>();
        if (!stats) continue;
        // Medal ranks depend on points alone, so several racers can share one; with thresholds of
        // 300, 200 and 100, 250 points give rank 2.
        if (drift) {
            const float points = DriftPointsOf(racer);
            if (points >= race->goldDriftPoints) {
                stats->rank = 1;
            } else if (points >= race->silverDriftPoints) {
                stats->rank = 2;
            } else if (points >= race->bronzeDriftPoints) {
                stats->rank = 3;
            } else {
                stats->rank = 4;
            }
        } else {
            stats->rank = k + 1;
        }
    }
}

void RankManager::Reflect(engine::Reflector& r) {
    engine::Field(r, "racerRanks", racerRanks);
    engine::Field(r, "racerStats", racerStats);
    engine::Field(r, "totalRacers", totalRacers);
    engine::Field(r, "currentRacers", currentRacers);
}
