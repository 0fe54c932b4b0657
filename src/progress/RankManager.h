// Orders the racers still in the race by race completion (or by speed-trap speeds) every frame, and
// twice a second writes each racer's position (a medal rank in drift races) into its statistics.
// Knocked-out racers stay at the end of the standings with their last values and rank.
#pragma once

#include <vector>

#include "platform/core/Core.h"
#include "race/RaceHooks.h"

class ProgressTracker;
namespace Vorn {
class Statistics;
}

class RankManager : public engine::Component, public RaceRanking {
    ENGINE_COMPONENT(RankManager)
  public:
    // One line of the standings; also the comparer that orders them.
    struct Ranker {
        engine::Ref<engine::GameObject> racer;
        float raceCompletion = 0;  // percent, minus the racer's current rank / 10000
        float speedRecord = 0;     // sum of the racer's speed-trap speeds

        // -1, 0 or 1 on speedRecord in a speed-trap race, on raceCompletion otherwise.
        static int Compare(const Ranker& x, const Ranker& y);
        static int Compare(const Ranker& x, const Ranker& y, bool bySpeedRecord);
        void Reflect(engine::Reflector& r);
    };

    // The most racers a race can rank.
    static constexpr int kMaxRacers = 100;

    static engine::Ref<RankManager> instance;

    std::vector<Ranker> racerRanks = std::vector<Ranker>(kMaxRacers);  // entry i is position i + 1
    std::vector<engine::Ref<ProgressTracker>> racerStats;              // trackers of the racers still in
    int totalRacers = 0;    // racers in the scene, knocked-out ones included
    int currentRacers = 0;  // racers still in (entries of racerStats)

    // Re-collects the racers (after spawning and after each knockout).
    void RefreshRacerCount() override;
    int RacersStillIn() const override { return currentRacers; }
    engine::GameObject* RacerInPlace(int place) const override {
        if (place < 1 || place > static_cast<int>(racerRanks.size())) return nullptr;
        return racerRanks[static_cast<size_t>(place - 1)].racer.get();
    }
    // Writes positions (or medal ranks) into the racers' statistics.
    void SetCarRank();
    // Refreshes the entries of the racers still in and sorts them (what every frame does).
    void SortRanks();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Reflect(engine::Reflector& r) override;

  private:
    bool reportedLimit_ = false;
    std::vector<Vorn::Statistics*> found_;  // kept, so that a knockout's recount allocates nothing
};
