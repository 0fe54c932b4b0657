// Puts the chosen vehicle's bought upgrades on the level vehicle when a driving scene starts (not
// in a scene whose name holds "Garage" or "Menu"): the stored upgrade levels index the tables.
#pragma once

#include <vector>

#include "platform/core/Core.h"
#include "platform/leveltemplate/VehicleController2017.h"

class UpgradeLoader : public engine::Component {
    ENGINE_COMPONENT(UpgradeLoader)
  public:
    std::vector<float> enginePower;            // N m, by "Engine" + vehicle
    std::vector<float> maxSpeed;               // km/h, by "Speed" + vehicle
    std::vector<float> brakeUpgrade;           // N m, by "Brake" + vehicle
    engine::Ref<VehicleController2017> truck;  // on the same object, found at start

    UpgradeLoader();
    void Start() override;
    void Reflect(engine::Reflector& r) override;
};
