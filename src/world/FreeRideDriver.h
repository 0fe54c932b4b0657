// The player's side of the free-ride car: the arrow keys (or W, A, S, D) and Space drive it, T
// switches the traffic's drivers off and on again, C steps to the next camera, and a chase camera follows it.
// Escape goes back to the main menu.
#pragma once

#include "platform/carphysics/FreeRideCarController.h"
#include "platform/carphysics/TrafficManager.h"
#include "platform/core/Core.h"
#include "platform/widgets/Widgets.h"
#include "world/CameraManager.h"

class FreeRideDriver : public engine::Component {
    ENGINE_COMPONENT(FreeRideDriver)
  public:
    engine::Ref<FreeRideCarController> car;  // on the same object when empty
    engine::Ref<engine::Text> speedLabel;    // "87 km/h"; may be empty
    engine::Ref<engine::Text> fuelLabel;     // "FUEL 61.9 L"; may be empty
    engine::Ref<TrafficManager> traffic;     // the scene's when empty
    engine::Ref<CameraManager> cameras;      // the scene's free-ride cameras when empty
    void Start() override;
    void Update() override;
};

class FreeRideChaseCamera : public engine::Component {
    ENGINE_COMPONENT(FreeRideChaseCamera)
  public:
    engine::Ref<engine::Transform> target;
    float distance = 7;
    float height = 2.6f;
    void LateUpdate() override;
};
