// What the world's trigger volumes share: who is entering (a collider belongs to a tagged vehicle
// when its own object or its body's object carries the tag), and counting a vehicle made of several
// colliders once: it enters with its first collider and leaves with its last.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/Collider.h"

namespace world {

// The object that stands for `collider`: its body's object, or its own when it has no body.
engine::GameObject* OwnerOf(const engine::Collider& collider);
// The collider's object or its body's object carries `tag`.
bool IsTagged(const engine::Collider& collider, const std::string& tag);

class Occupants {
  public:
    // True when this is the first collider of its owner inside the volume.
    bool Enter(const engine::Collider& collider);
    // True when this was the owner's last collider inside the volume.
    bool Exit(const engine::Collider& collider);
    bool Inside(const engine::GameObject& owner) const;
    bool Empty() const;
    void Clear() { counts_.clear(); }

  private:
    std::vector<std::pair<engine::Ref<engine::GameObject>, int>> counts_;
};

}  // namespace world
