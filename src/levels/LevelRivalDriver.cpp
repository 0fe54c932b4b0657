/*
 * Drives a car along a list of points by turning the direction to the next point into steering and
 * throttle on every update. Reached points are skipped first, so the steering aims at one that is
 * still ahead in the list. Progress lives in `next`, which only grows here, so a line is driven
 * once.
 */
#include "levels/LevelRivalDriver.h"

#include <cmath>

ENGINE_REGISTER_COMPONENT(LevelRivalDriver)

float LevelRivalDriver::SteerTowards(engine::Vector3 at, engine::Vector3 forward, engine::Vector3 target) {
    // Height is left out, so slopes do not affect the steering.
    const float dx = target.x - at.x, dz = target.z - at.z;
    // Positive to the right: +z turns towards +x.
    const float angle = std::atan2(forward.z * dx - forward.x * dz, forward.x * dx + forward.z * dz);
    // Full lock is reached at 25 degrees: a target 10 degrees to the right gives 0.4, and one at
    // 40 degrees is clamped to 1.
    return engine::Mathf::Clamp(angle * engine::Mathf::Rad2Deg / 25.0f, -1.0f, 1.0f);
}

void LevelRivalDriver::Start() {
    if (!car) car = GetComponent<VehicleController2017>();
}

void LevelRivalDriver::Update() {
    VehicleController2017* c = car.get();
    if (!c) return;
    const engine::Vector3 at = c->transform()->position();
    // A loop and not a single test, so several close points can be passed in one update. Squared
    // distances are compared, 36 for a look-ahead of 6, which saves the square root.
    while (next < line.size()) {
        const engine::Vector3 d = line[next] - at;
        if (d.x * d.x + d.z * d.z > lookAhead * lookAhead) break;
        ++next;
    }
    // An empty line ends up here at once, so a rival without points stands braked.
    if (next >= line.size()) {
        c->Move(0, 0, true);
        return;
    }
    const float steer = SteerTowards(at, c->transform()->forward(), line[next]);
    // Slower through a bend, as a driver would take it.
    const float wanted = cruiseSpeed * (1.0f - 0.5f * std::fabs(steer));
    c->Move(c->speed < wanted ? 1.0f : 0.0f, steer, false);
}

void LevelRivalDriver::OnDisable() {
    if (VehicleController2017* c = car.get()) c->Move(0, 0, false);
}
