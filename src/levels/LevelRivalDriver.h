// The driver of a rival in a race level: it follows its line of points at its own pace with the
// level vehicle's move call, and brakes to a stop after the last point. Switched off (disabled),
// it lets go of the controls.
#pragma once

#include <vector>

#include "platform/core/Core.h"
#include "platform/leveltemplate/VehicleController2017.h"

class LevelRivalDriver : public engine::Component {
    ENGINE_COMPONENT(LevelRivalDriver)
  public:
    std::vector<engine::Vector3> line;       // the points to drive through, in order
    float cruiseSpeed = 60;                  // km/h
    float lookAhead = 6;                     // m: a point this close counts as reached
    engine::Ref<VehicleController2017> car;  // on the same object when empty
    size_t next = 0;

    // The steering towards `target` for a car at `at` heading `forward`, -1..1 (positive right).
    static float SteerTowards(engine::Vector3 at, engine::Vector3 forward, engine::Vector3 target);

    void Start() override;
    void Update() override;
    void OnDisable() override;
};
