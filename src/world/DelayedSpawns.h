// Things that turn up two seconds into a level, at a place drawn at random: gecikme makes a copy of a
// vehicle template drawn from its list at a drawn spawn point; geciktirpark shows the parking place
// and moves the vehicle to a drawn point.
#pragma once

#include <vector>

#include "platform/core/Core.h"

class gecikme : public engine::Component {
    ENGINE_COMPONENT(gecikme)
  public:
    std::vector<engine::Ref<engine::Transform>> Spawnyerler;  // spawn points
    std::vector<engine::Ref<engine::GameObject>> Vehicle;     // vehicle templates
    engine::Ref<engine::GameObject> spawned;                  // the copy made, once made

    void Reflect(engine::Reflector& r) override;
    void Start() override;

  private:
    engine::Routine Spawn();
};

class geciktirpark : public engine::Component {
    ENGINE_COMPONENT(geciktirpark)
  public:
    std::vector<engine::Ref<engine::Transform>> Spawnyerler;  // spawn points
    engine::Ref<engine::Transform> Vehicle;                   // the vehicle's placement
    engine::Ref<engine::GameObject> parkyer;                  // the parking place

    void Reflect(engine::Reflector& r) override;
    void Start() override;

  private:
    engine::Routine Place();
};
