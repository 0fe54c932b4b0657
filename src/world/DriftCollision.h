// On the free-ride car: a knock against a wall loses the running drift (nothing is banked for it).
// driftkontrol, in a free-ride scene: the car drives with the "Drift" driving-behaviour preset.
#pragma once

#include <string>

#include "platform/core/Core.h"
#include "platform/physics/Collision.h"
#include "world/DriftManager.h"

class DriftCollision : public engine::Component {
    ENGINE_COMPONENT(DriftCollision)
  public:
    engine::Ref<DriftManager> manager;  // the scene's, found before the first frame
    std::string cornerTag = "Wall";

    // The running drift is lost when `other` carries the wall tag.
    void HitObject(const engine::GameObject& other);

    void Reflect(engine::Reflector& r) override;
    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

class driftkontrol : public engine::Component {
    ENGINE_COMPONENT(driftkontrol)
  public:
    static constexpr int kPreset = 2;
    void Start() override;
};
