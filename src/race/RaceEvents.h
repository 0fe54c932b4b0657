// What happens in a race, told by the race and progress code to whoever listens: the HUD (state
// changes, the countdown, rewards), the sound manager (the countdown and start sounds), the camera
// director (the grid, the start, the automatic replay) and the telemetry recorder (starts, laps,
// knockouts and the rest). The race manager owns one hub per race
// scene (`events`); the folders above race/ subscribe to it (RaceListening.h), so the race code
// raises events without knowing who hears them.
#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

struct RaceEvent {
    enum class Kind {
        Start,
        Lap,
        Checkpoint,
        Knockout,
        Finish,
        Respawn,
        Collision,
        StateChange,
        Countdown,
        Reward,
        OnGrid,      // the racers stand on the starting grid, which waits for the player's start
        ReplayStart  // the finished race's recording starts playing by itself
    };
    // Reward: what `number` says was won.
    enum RewardOf : int { kCurrencyReward = 0, kVehicleReward = 1, kTrackReward = 2 };
    Kind kind = Kind::Start;
    // The racer it is about (Knockout: the racer out of the race); null for Start, StateChange,
    // Countdown, Reward, OnGrid and ReplayStart, which are about the whole race.
    engine::GameObject* racer = nullptr;
    // Lap: the completed lap's time (s). Checkpoint: the time it added (s), or at a speed trap the
    // trapped speed (the bike's display unit). Finish: total race time (s). Collision: the speed
    // at which the two met (m/s). Otherwise 0.
    float value = 0;
    // Lap: the number of the lap just completed. Checkpoint: time checkpoints passed so far.
    // StateChange: the race manager's new state (RaceManager::RaceState). Countdown: the second
    // shown (3, 2, 1), 0 at the start ("GO!"), -1 once the start has been shown for a second.
    // Reward: what was won (RewardOf).
    int number = 0;
    // StateChange: the state the race manager left (RaceManager::RaceState), so that a listener can
    // tell a resume from a pause from the start of the race. Otherwise 0.
    int fromState = 0;
    // Collision: the name of what the racer hit. Reward: the currency as shown ("1,500") or the
    // name of the vehicle or track unlocked. Otherwise empty.
    std::string detail;

    static RaceEvent Of(Kind kind, engine::GameObject* racer = nullptr, float value = 0, int number = 0) {
        RaceEvent e;
        e.kind = kind;
        e.racer = racer;
        e.value = value;
        e.number = number;
        return e;
    }
    static RaceEvent StateChange(int from, int to) {
        RaceEvent e = Of(Kind::StateChange, nullptr, 0, to);
        e.fromState = from;
        return e;
    }
    static RaceEvent Countdown(int second) { return Of(Kind::Countdown, nullptr, 0, second); }
    static RaceEvent Reward(RewardOf what, std::string shown) {
        RaceEvent e = Of(Kind::Reward, nullptr, 0, what);
        e.detail = std::move(shown);
        return e;
    }
};

class RaceEventListener {
  public:
    virtual ~RaceEventListener() = default;
    virtual void OnRaceEvent(const RaceEvent& event) = 0;
};

class RaceEvents {
  public:
    RaceEvents() = default;
    // A copied race manager starts with nobody listening: the listeners chose the original.
    RaceEvents(const RaceEvents&) {}
    RaceEvents& operator=(const RaceEvents&) { return *this; }

    // A listener must leave before it is destroyed; a listener added twice hears an event once.
    void Subscribe(RaceEventListener* listener);
    void Unsubscribe(RaceEventListener* listener);
    // Tells every listener, in the order they subscribed. A listener may leave while it is told.
    void Raise(const RaceEvent& event);
    size_t listenerCount() const;

  private:
    std::vector<RaceEventListener*> listeners_;  // borrowed: each unsubscribes before it goes
    int depth_ = 0;                              // Raise calls under way (a listener may raise)
};
