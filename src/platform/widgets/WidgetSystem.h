#pragma once

#include <map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneSystem.h"
#include "platform/math/Vector.h"
#include "platform/render/UiDraw.h"

namespace engine {

class GameObject;
class Scene;
class Selectable;

// The widget pass of a scene, after LateUpdate: pointer events, control tints and typing, and
// the scene's drawing layer for the renderer (headless keeps the tree; nothing draws).
class WidgetSystem : public SceneSystem {
  public:
    explicit WidgetSystem(Scene& scene);
    void OnLateUpdate() override;

    struct Press {
        Ref<GameObject> target;  // empty when the pointer went down on no handler
        Vector2 pressPosition, lastPosition;
        bool fromMouse = false;
        bool overWidget = false;
    };
    std::map<int, Press> presses;  // by pointer id
    Ref<GameObject> selected;

  private:
    Scene& scene_;  // owns this system
    UiLayerHandle layer_;
    std::vector<Selectable*> selectables_;  // kept, so that the frame's search allocates nothing
};

}  // namespace engine
