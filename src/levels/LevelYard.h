// The level map: a walled yard of asphalt with grass round it, and the pieces levels put in it
// (parking bays with their lines, cones, parked cars, barriers).
#pragma once

#include <memory>
#include <string>

#include "levels/LevelCatalog.h"
#include "levels/ParkingSpot.h"
#include "platform/core/Core.h"
#include "platform/render/Material.h"

namespace levels {

inline constexpr float kYardHalfSize = 120;  // m from the middle to the wall

struct LevelYard {
    engine::Scene& scene;

    static std::shared_ptr<engine::Material> Paint(engine::Color c, bool transparent = false);
    // A box of `size` centred at `at` (local to `parent`), turned `yaw` degrees; solid ones collide.
    engine::GameObject* Box(const std::string& name, engine::Transform* parent, engine::Vector3 at,
                            engine::Vector3 size, const std::shared_ptr<engine::Material>& material,
                            bool solid, float yaw = 0, const char* tag = nullptr);

    void BuildGround();
    ParkingSpot* Bay(engine::Transform* parent, engine::Vector3 at, float yaw, float width);
    void Prop(engine::Transform* parent, const LevelProp& prop);
};

}  // namespace levels
