// A point on the route: where it is and which way the route runs there.
#pragma once

#include "platform/math/Vector.h"

struct RoutePoint {
    engine::Vector3 position;   // world position on the spline
    engine::Vector3 direction;  // unit vector along the route

    RoutePoint() = default;
    RoutePoint(engine::Vector3 position_, engine::Vector3 direction_)
        : position(position_), direction(direction_) {}
};
