// Surface properties of a collider, shared by name. Surfaces are told apart by the material's name
// (wheels pick smoke and sounds by it), so a per-collider copy keeps the name with " (Instance)".
#pragma once

#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Reflect.h"

namespace engine {

enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };
class PhysicMaterial : public Asset {
  public:
    PhysicMaterial() = default;
    explicit PhysicMaterial(std::string materialName) { name = std::move(materialName); }

    float dynamicFriction = 0.6f;  // 0..1 (or more), while sliding
    float staticFriction = 0.6f;   // 0..1 (or more), at rest
    float bounciness = 0.0f;       // 0 no bounce .. 1 no energy lost
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
    // For wheels standing on this surface: a factor on both tyre friction curves, and a drag of
    // rollingResistance x the wheel's load against the wheel's motion over the ground, whatever the
    // tyre's grip (grass and gravel slow a bike that leaves the road).
    float tyreGrip = 1.0f;
    float rollingResistance = 0.0f;

    // A copy named "<name> (Instance)".
    std::shared_ptr<PhysicMaterial> MakeInstance() const;
    // The name without a trailing " (Instance)" (any number of them).
    std::string BaseName() const;

    void Reflect(Reflector& r);
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::PhysicMaterialCombine, "Average", "Minimum", "Multiply", "Maximum")
