/*
 * Follows a racer along the waypoint circuit and turns the distance covered into a race
 * percentage. Awake finds the circuit and creates the target object that it shares with
 * Statistics. Each Update then places the target ahead on the route, moves progressDistance toward
 * the racer's position and refreshes raceCompletion. Without a race manager or a circuit nothing
 * is tracked.
 */
#include "progress/ProgressTracker.h"

#include <cmath>

#include "progress/Statistics.h"
#include "progress/WaypointCircuit.h"
#include "race/RaceManager.h"

ENGINE_REGISTER_COMPONENT(ProgressTracker)

using engine::Vector3;

void ProgressTracker::Awake() {
    engine::GameObject* pt = scene()->CreateGameObject("pt");
    target = pt->transform();
    circuit = scene()->FindObjectOfType<WaypointCircuit>();
    _statistics = GetComponent<Vorn::Statistics>();
    if (_statistics) _statistics->target = target;
}

void ProgressTracker::Start() {
    if (target) target->gameObject()->name = gameObject()->name + " Progress Tracker";
}

void ProgressTracker::Update() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;  // no race in this scene: nothing to track against
    Track(engine::Time::deltaTime(), race->totalLaps);
}

void ProgressTracker::Track(float deltaTime, int totalLaps) {
    WaypointCircuit* route = circuit.get();
    if (!route) return;
    const Vector3 position = transform()->position();

    // A zero step would divide by zero. The speed eases toward this frame's measured speed by the
    // fraction deltaTime: at 0.02 s, going from 10 toward 20 gives 10.2.
    if (deltaTime > 0) {
        speed = engine::Mathf::Lerp(speed, Vector3::Distance(lastPosition, position) / deltaTime, deltaTime);
    }

    if (target) {
        target->SetPosition(route
                                ->GetRoutePoint(progressDistance + lookAheadForTargetOffset +
                                                lookAheadForTargetFactor * speed)
                                .position);
        target->SetRotation(engine::Quaternion::LookRotation(
            route->GetRoutePoint(progressDistance + lookAheadForSpeedOffset + lookAheadForSpeedFactor * speed)
                .direction));
    }

    progressPoint_ = route->GetRoutePoint(progressDistance);
    const Vector3 gap = progressPoint_.position - position;
    const float along = Vector3::Dot(gap, progressPoint_.direction);
    // Negative means the route point lies behind the racer, so the distance advances by half the
    // gap: a point 4 units straight behind adds 2. From 0 to 5 ahead it is left alone, and beyond
    // that it steps back by half the gap.
    if (along < 0) progressDistance += gap.magnitude() * 0.5f;
    if (along > 5) progressDistance -= gap.magnitude() * 0.5f;

    lastPosition = position;

    Vorn::Statistics* stats = _statistics.get();
    if (stats && stats->finishedRace) {
        raceCompletion = 100;
    } else if (stats && stats->knockedOut) {
        // frozen where the racer left the race
    } else {
        raceCompletion = CompletionFor(progressDistance, route->Length(), totalLaps);
    }
    raceCompletion = RoundCompletion(raceCompletion);
}

float ProgressTracker::CompletionFor(float distance, float routeLength, int totalLaps) {
    const float whole = routeLength * static_cast<float>(totalLaps);
    // A route without length or a race without laps has nothing to complete; a NaN here would
    // break the standings' sort.
    if (!(whole > 0)) return 0;
    // Two laps of a 500-unit route make 1000, so a distance of 250 gives 25. The result is not
    // limited to 0..100.
    return distance / whole * 100.0f;
}

float ProgressTracker::RoundCompletion(float completion) {
    // Keeps two decimals: 33.3367 becomes 33.34.
    return static_cast<float>(std::nearbyint(static_cast<double>(completion) * 100.0) / 100.0);
}

// The target is a separate object made in Awake, so it has to be destroyed along with the tracker.
void ProgressTracker::OnDestroy() {
    if (target) scene()->Destroy(target->gameObject());
}

void ProgressTracker::Reflect(engine::Reflector& r) {
    engine::Field(r, "circuit", circuit);
    engine::Field(r, "lookAheadForTargetOffset", lookAheadForTargetOffset);
    engine::Field(r, "lookAheadForTargetFactor", lookAheadForTargetFactor);
    engine::Field(r, "lookAheadForSpeedOffset", lookAheadForSpeedOffset);
    engine::Field(r, "lookAheadForSpeedFactor", lookAheadForSpeedFactor);
    engine::Field(r, "progressDistance", progressDistance);
    engine::Field(r, "raceCompletion", raceCompletion);
    engine::Field(r, "speed", speed);
}
