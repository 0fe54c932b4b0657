// A whole race of progress through the engine's frame loop: racers ride a route at different
// speeds, their trackers and statistics follow them, the finish line's trigger counts their laps
// and the rank manager reorders them as the faster ones come through.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "progress/FinishLine.h"
#include "progress/ProgressTracker.h"
#include "progress/RankManager.h"
#include "progress/Statistics.h"
#include "progress/WaypointCircuit.h"
#include "race/RaceManager.h"
#include "support/HeadlessWorld.h"

using engine::Vector3;

namespace {

// Moves its racer along the route at a steady speed, facing the way the route runs.
class RouteRider : public engine::Component {
    ENGINE_COMPONENT(RouteRider)
  public:
    engine::Ref<WaypointCircuit> circuit;
    float along = 0;  // metres from waypoint 0
    float speed = 0;  // m/s

    void Place() {
        RoutePoint p = circuit->GetRoutePoint(along);
        transform()->SetPositionAndRotation(p.position + Vector3{0, 1, 0},
                                            engine::Quaternion::LookRotation(p.direction));
    }
    void Update() override {
        along += speed * engine::Time::deltaTime();
        Place();
    }
};

struct RaceTrack {
    testing_support::HeadlessWorld world;
    RaceManager* race = nullptr;
    RankManager* ranks = nullptr;
    WaypointCircuit* circuit = nullptr;
    std::vector<Vorn::Statistics*> racers;

    RaceTrack() {
        engine::GameObject* manager = world.Create("RaceManager");
        race = manager->AddComponent<RaceManager>();
        race->SetEnabled(false);  // the racers are placed by the test, not spawned
        race->totalLaps = 2;
        ranks = manager->AddComponent<RankManager>();

        // An oval of 12 waypoints, about 1.3 km round.
        engine::GameObject* path = world.Create("Path");
        path->SetActive(false);
        circuit = path->AddComponent<WaypointCircuit>();
        for (int k = 0; k < 12; ++k) {
            const float a = 2 * engine::Mathf::PI * static_cast<float>(k) / 12;
            engine::GameObject* wp = world.Create("Waypoint " + std::to_string(k), path->transform());
            wp->transform()->SetPosition({250 * std::sin(a), 0, 150 * -std::cos(a)});
            circuit->waypointList.items.emplace_back(wp->transform());
        }
        path->SetActive(true);
        race->pathContainer = path->transform();

        // The line a little before waypoint 0, after the last node; the grid behind it.
        const float length = circuit->distances.back();
        RoutePoint at = circuit->GetRoutePoint(length - 15);
        engine::GameObject* line = world.Create("Finish line");
        line->AddComponent<FinishLine>()->size = {30, 6, 2};
        line->transform()->SetPositionAndRotation(at.position + Vector3{0, 1, 0},
                                                  engine::Quaternion::LookRotation(at.direction));
    }

    Vorn::Statistics* AddRacer(const std::string& name, float gridDistance, float speed) {
        engine::GameObject* r = world.Create(name);
        auto* body = r->AddComponent<engine::Rigidbody>();
        body->SetKinematic(true);
        world.Create("Body", r->transform())->AddComponent<engine::BoxCollider>()->size = {0.6f, 1.2f, 2};
        auto* stats = r->AddComponent<Vorn::Statistics>();
        stats->racerDetails.racerName = name;
        r->AddComponent<ProgressTracker>();
        auto* rider = r->AddComponent<RouteRider>();
        rider->circuit = circuit;
        rider->along = circuit->distances.back() - gridDistance;
        rider->Place();
        rider->speed = speed;
        racers.push_back(stats);
        return stats;
    }
};

}  // namespace

TEST(RaceProgress, LapsAreCountedAndTheFasterRacersComeThrough) {
    RaceTrack t;
    // The slowest starts at the front of the grid.
    Vorn::Statistics* slow = t.AddRacer("Slow", 30, 25);
    Vorn::Statistics* mid = t.AddRacer("Mid", 40, 30);
    Vorn::Statistics* fast = t.AddRacer("Fast", 50, 36);
    t.ranks->RefreshRacerCount();
    t.race->raceStarted = true;

    t.world.Seconds(1);
    EXPECT_EQ(slow->rank, 1);
    EXPECT_EQ(mid->rank, 2);
    EXPECT_EQ(fast->rank, 3);
    for (Vorn::Statistics* s : t.racers) EXPECT_EQ(s->lap, 1) << "crossing the line from the grid is no lap";

    // Five seconds in, the fast racer has ridden past both on the first lap.
    t.world.Seconds(4);
    EXPECT_EQ(fast->rank, 1);
    EXPECT_EQ(mid->rank, 2);
    EXPECT_EQ(slow->rank, 3);
    EXPECT_EQ(fast->lap, 1);

    const float length = t.circuit->distances.back();
    bool lapSeen = false;
    while (!slow->finishedRace && engine::Time::time() < 120) {
        t.world.Seconds(0.5f);
        if (fast->lap == 2 && !lapSeen) {
            lapSeen = true;
            EXPECT_LT(fast->bestLapCounter, length / 36 + 1.5f);
            EXPECT_GT(fast->bestLapCounter, length / 36 - 1.5f);
            EXPECT_EQ(fast->bestLapTime, RaceManager::FormatTime(fast->bestLapCounter));
        }
    }
    ASSERT_TRUE(slow->finishedRace) << "the race ran out of time";
    EXPECT_TRUE(lapSeen);
    for (Vorn::Statistics* s : t.racers) {
        EXPECT_TRUE(s->finishedRace) << s->racerDetails.racerName;
        EXPECT_EQ(s->lap, 3) << s->racerDetails.racerName;
        EXPECT_EQ(s->GetComponent<ProgressTracker>()->raceCompletion, 100);
    }
    // The finishing order is kept.
    t.world.Seconds(1);
    EXPECT_EQ(fast->rank, 1);
    EXPECT_EQ(mid->rank, 2);
    EXPECT_EQ(slow->rank, 3);
    EXPECT_LT(fast->totalTimeCounter, mid->totalTimeCounter);
    EXPECT_LT(mid->totalTimeCounter, slow->totalTimeCounter);
}
