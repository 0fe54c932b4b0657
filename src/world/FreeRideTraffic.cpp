/*
 * Sets up the traffic manager from the map's road lines and puts AI-driven cars on lanes far from
 * the player's start. The network has to be set before the lanes are read, and each driver gets
 * the manager and the index of its lane. The manager is returned even when no lane qualifies and
 * no car is built.
 */
#include "world/FreeRideTraffic.h"

#include <algorithm>

#include "platform/carphysics/CarAIDriver.h"
#include "world/FreeRideCar.h"

using engine::Color;
using engine::Vector3;

namespace world {

TrafficManager* FreeRideTraffic::Build(engine::Scene& scene, const FreeRideMap& map,
                                       engine::Rigidbody* player, int cars) {
    auto* traffic = scene.CreateGameObject("Traffic")->AddComponent<TrafficManager>();
    std::vector<carphysics::RoadLineDesc> lines;
    for (const FreeRideMap::RoadLine& l : FreeRideMap::RoadLines())
        lines.push_back({l.points, l.width, l.speedLimit, l.closed});
    traffic->SetNetwork(lines);
    if (player) traffic->AddObstacle(player, true);

    // Long lanes away from the player's start, taken at an even stride so the cars spread over the
    // whole map, one to a lane.
    const auto& lanes = traffic->network.lanes();
    // Keeps indices into the network's lanes, because that is how a driver is told its lane.
    std::vector<int> open;
    for (size_t i = 0; i < lanes.size(); ++i) {
        const auto& l = lanes[i];
        const Vector3 middle = (l.start + l.end) * 0.5f;
        const Vector3 fromStart = middle - Vector3(map.playerStart.position.x, 0, map.playerStart.position.z);
        if (l.length > 40 && fromStart.magnitude() > kClearOfStart) open.push_back(static_cast<int>(i));
    }
    if (open.empty()) return traffic;
    const Color paints[6] = {{0.8f, 0.12f, 0.1f, 1}, {0.9f, 0.9f, 0.88f, 1}, {0.15f, 0.15f, 0.17f, 1},
                             {0.95f, 0.7f, 0.1f, 1}, {0.2f, 0.5f, 0.25f, 1}, {0.55f, 0.57f, 0.6f, 1}};
    const int count = std::clamp(cars, 0, static_cast<int>(open.size()));
    for (int i = 0; i < count; ++i) {
        // With 50 open lanes and 20 cars, the first picks are 0, 2 and 5. As count is at most
        // open.size(), the stride is at least 1 and no lane is picked twice.
        const size_t pick = static_cast<size_t>(i) * open.size() / static_cast<size_t>(std::max(1, count));
        const int laneIndex = open[pick];
        const auto& l = lanes[static_cast<size_t>(laneIndex)];
        const Vector3 at = l.start + l.direction * (l.length * 0.4f) + Vector3(0, 0.4f, 0);
        // The arguments are x then z because heading 0 faces +z: a lane running along +x gives 90
        // degrees.
        const float heading = std::atan2(l.direction.x, l.direction.z) * engine::Mathf::Rad2Deg;
        FreeRideCarController* car =
            BuildFreeRideCar(scene, "TrafficCar" + std::to_string(i), {at, heading}, paints[i % 6]);
        car->reportsDrifts = false;
        car->fuelConsumptionRate = 0;  // traffic never stops for fuel
        auto* driver = car->gameObject()->AddComponent<CarAIDriver>();
        driver->traffic = traffic;
        driver->lane = laneIndex;
        // Not every driver is in the same hurry.
        driver->cruise = 0.8f + 0.05f * static_cast<float>(i % 5);
    }
    return traffic;
}

}  // namespace world
