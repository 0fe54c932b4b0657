// Boxes the free-ride world is built of: a coloured box, solid or not, with a tag and a heading.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Core.h"
#include "platform/render/Material.h"

namespace world {

std::shared_ptr<engine::Material> Lit(engine::Color c);

// A box of `size` centred on `at` (local to `parent`), turned `heading` degrees about y. A solid box
// has a box collider; `tag` may be null.
engine::GameObject* Block(engine::Scene& scene, const std::string& name, engine::Transform* parent,
                          engine::Vector3 at, engine::Vector3 size,
                          const std::shared_ptr<engine::Material>& material, bool solid,
                          const char* tag = nullptr, float heading = 0);

}  // namespace world
