// A test driver for the level scene: it follows a list of points with the level vehicle's own
// move call (forward or backing), slows for the last one and stops on it, the way a careful
// player would drive the level.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/leveltemplate/VehicleController2017.h"

namespace levels_test {

struct DrivePoint {
    float x, z;
    bool reverse = false;
    bool stop = false;  // come to a stand on it before going on (the last point always does)
    float speed = 14;   // km/h on the way to it
};

class LevelDriver {
  public:
    LevelDriver(VehicleController2017& car, std::vector<DrivePoint> route)
        : car_(car), route_(std::move(route)) {}

    // One frame's inputs; true once the last point is reached and the car stands.
    bool Step() {
        if (next_ >= route_.size()) {
            car_.Move(0, 0, true);
            return std::fabs(car_.speed) < 0.5f;
        }
        const DrivePoint& p = route_[next_];
        const bool last = next_ + 1 == route_.size() || p.stop;
        const engine::Vector3 at = car_.transform()->position();
        const float dx = p.x - at.x, dz = p.z - at.z;
        const float dist = std::sqrt(dx * dx + dz * dz);
        if (dist < (last ? 0.35f : 2.0f)) {
            if (last && std::fabs(car_.speed) > 0.5f) {
                car_.Move(0, 0, true);  // stand first
                return false;
            }
            ++next_;
            return Step();
        }
        engine::Vector3 heading = car_.transform()->forward();
        if (p.reverse) heading = -heading;
        // Signed angle from the heading to the point, positive to the right.
        const float angle =
            std::atan2(heading.z * dx - heading.x * dz, heading.x * dx + heading.z * dz) * 57.2958f;
        float steer = std::clamp(angle / 25.0f, -1.0f, 1.0f);
        if (p.reverse) steer = -steer;
        const float wanted = last ? std::min(p.speed, 2.5f + dist * 2.0f) : p.speed;  // km/h
        const float speed = std::fabs(car_.speed);
        const bool wrongWay = p.reverse ? car_.speed > 0.5f : car_.speed < -0.5f;
        float throttle = 0;
        if (wrongWay || speed > wanted + 2)
            throttle = car_.speed > 0 ? -1.0f : 1.0f;  // brake against the way it rolls
        else if (speed < wanted)
            throttle = p.reverse ? -0.7f : 0.7f;
        car_.Move(throttle, steer, false);
        return false;
    }

  private:
    VehicleController2017& car_;
    std::vector<DrivePoint> route_;
    size_t next_ = 0;
};

}  // namespace levels_test
