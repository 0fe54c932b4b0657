// Follows one racer along the route: its distance travelled (`progressDistance`, never wrapped, so
// it keeps growing over laps), its share of the race (`raceCompletion`, percent) and a look-ahead
// point (`target`) that the racer's statistics and the AI steer by.
#pragma once

#include "platform/core/Core.h"
#include "progress/RoutePoint.h"

class WaypointCircuit;
namespace Vorn {
class Statistics;
}

class ProgressTracker : public engine::Component {
    ENGINE_COMPONENT(ProgressTracker)
  public:
    engine::Ref<WaypointCircuit> circuit;       // the scene's route, found at creation
    float lookAheadForTargetOffset = 20;        // metres ahead of the progress point for `target`
    float lookAheadForTargetFactor = 0.1f;      // extra metres per m/s of speed for `target`
    float lookAheadForSpeedOffset = 20;         // metres ahead whose route direction turns `target`
    float lookAheadForSpeedFactor = 0.5f;       // extra metres per m/s for that direction
    engine::Ref<engine::Transform> target;      // the look-ahead point ("pt"), also the statistics' target
    engine::Ref<Vorn::Statistics> _statistics;  // the racer's statistics, found at creation
    float progressDistance = 0;                 // metres along the route since the start of waypoint 0
    float raceCompletion = 0;                   // percent of the race, rounded to 2 decimals
    engine::Vector3 lastPosition;               // the racer's position in the previous frame
    float speed = 0;                            // smoothed speed estimate, m/s

    RoutePoint progressPoint() const { return progressPoint_; }
    void SetProgressPoint(RoutePoint p) { progressPoint_ = p; }

    // One frame of tracking with the given frame time and the race's lap count (what Update does
    // with the game clock and the race manager's settings).
    void Track(float deltaTime, int totalLaps);
    // Percent of the race for a distance, before the finished/knocked-out rules.
    static float CompletionFor(float progressDistance, float routeLength, int totalLaps);
    // Rounds a percentage to 2 decimals, halves to even, in double precision.
    static float RoundCompletion(float completion);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Reflect(engine::Reflector& r) override;

  private:
    RoutePoint progressPoint_;
};
