// A vehicle's drawn parts in one skinned draw per material. Each lit, opaque mesh part under this
// object keeps its own transform as a bone, so wheels spin, the fork and swingarm follow the
// suspension and a helmet follows the head as before, while the whole vehicle takes a couple of
// draw calls (and shadow draws) instead of one a part and material. Merges once, on the first
// LateUpdate, when everything that fits or paints parts (a garage's choices) has run; the merged
// parts' renderers are switched off, their objects stay. Parts switched on or off, recoloured or
// swapped later are not followed: add it only where the look is final for the object's life.
// With a LODGroup on the same object, parts merge per level of detail and the merged renderers
// take their parts' places in the group's levels.
#pragma once

#include "platform/core/Core.h"

namespace engine {

class PartsBatch : public Component {
    ENGINE_COMPONENT(PartsBatch)
  public:
    // Merging serves the screen only: a run nobody watches keeps the parts as they are.
    unsigned PresentationHooks() const override { return kLateUpdateHook; }
    void LateUpdate() override;
    // Merges now (once); the number of skinned renderers made.
    int Merge();
    bool merged() const { return merged_; }

  private:
    bool merged_ = false;
};

}  // namespace engine
