// What happens to the racers during a race, told by the race and progress code to whoever listens
// (the telemetry recorder today). The race manager owns one hub per race scene (`events`), so the
// folders above race/ hear of starts, laps and knockouts without the race code knowing them.
#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

struct RaceEvent {
    enum class Kind { Start, Lap, Checkpoint, Knockout, Finish, Respawn, Collision };
    Kind kind = Kind::Start;
    engine::GameObject* racer = nullptr;  // null for Start, which is about the whole field
    // Lap: the completed lap's time (s). Checkpoint: the time it added (s), or at a speed trap the
    // trapped speed (the bike's display unit). Finish: total race time (s). Collision: the speed
    // at which the two met (m/s). Otherwise 0.
    float value = 0;
    // Lap: the number of the lap just completed. Checkpoint: time checkpoints passed so far.
    int number = 0;
    std::string detail;  // Collision: the name of what the racer hit. Otherwise empty.

    static RaceEvent Of(Kind kind, engine::GameObject* racer = nullptr, float value = 0, int number = 0) {
        RaceEvent e;
        e.kind = kind;
        e.racer = racer;
        e.value = value;
        e.number = number;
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

  private:
    std::vector<RaceEventListener*> listeners_;  // borrowed: each unsubscribes before it goes
    int depth_ = 0;                              // Raise calls under way (a listener may raise)
};
