// What the free-ride car tells the scene's drift scorer. The scorer lives in the game; it derives
// from this interface so the car finds it with a component lookup and never depends on its folder.
#pragma once

namespace carphysics {

class CarDriftReceiver {
  public:
    virtual ~CarDriftReceiver() = default;
    // Every frame: the car's speed in km/h and whether it slides right now.
    virtual void ReportCar(float speedKmh, bool sliding) = 0;
    // Every physics step: a slide goes on, or none is under way.
    virtual void StartDrfit() = 0;
    virtual void StopDrift() = 0;
};

}  // namespace carphysics
