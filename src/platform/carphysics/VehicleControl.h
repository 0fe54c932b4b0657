// What the world's triggers may ask of any vehicle of the car-physics package, whoever drives it:
// a brake to hold it (a lost race stops the rivals), a tank to fill (the fuel station) and the body
// a trailer hangs on. The free-ride car is one; other vehicles of the package derive from it too,
// so a trigger finds "the vehicle controller on the object or a parent" with one lookup.
#pragma once

#include "platform/core/Core.h"
#include "platform/physics/Rigidbody.h"

namespace carphysics {

class VehicleControl : public engine::Component {
  public:
    float throttleInput = 0;                    // 0..1
    float brakeInput = 0;                       // 0..1, also the reverse throttle when stopped
    engine::Vector3 towHitch{0, 0.45f, -2.3f};  // m, the tow ball in the vehicle's own frame

    // Adds fuel up to the tank's capacity (negative amounts are ignored); returns the litres taken.
    virtual float AddFuel(float litres) = 0;
    // Litres in the tank.
    virtual float FuelAmount() const = 0;
    // The body that carries the vehicle (and pulls a trailer); may be null before it starts.
    virtual engine::Rigidbody* VehicleBody() const = 0;
};

}  // namespace carphysics
