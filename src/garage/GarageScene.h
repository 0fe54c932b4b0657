// The garage scene "garaj": the chosen bike on a turntable in a lit showroom, the orbit camera, the
// wallet, the daily gift, the rewarded-video money offer and the vehicle selection that writes
// "TruckID" (the vehicle numbers are the bikes in the garage's order, then the cars).
#pragma once

#include "platform/core/Core.h"
#include "platform/widgets/Widgets.h"

namespace garage {

inline constexpr const char* kGarageScene = "garaj";

void BuildGarageScene(engine::Scene& scene);

// The garage's vehicle selection: steps through the bikes and cars, stores the number under "TruckID" and
// puts that vehicle on the turntable.
class GarageVehicles : public engine::Component {
    ENGINE_COMPONENT(GarageVehicles)
  public:
    engine::Ref<engine::Transform> turntable;
    engine::Ref<engine::Text> nameLabel;
    engine::Ref<engine::GameObject> riderButtons;  // shown for the bikes only

    void Start() override;
    void Step(int direction);
    int vehicle() const { return vehicle_; }

  private:
    void Show();
    int vehicle_ = 0;
};

}  // namespace garage
