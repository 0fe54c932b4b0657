#pragma once

#include <vector>

#include "platform/math/Vector.h"

namespace engine {

class GameObject;
class Graphic;
class Scene;

// Routes fingers and the mouse to widgets: each pointer goes to the top-most active widget under
// it (canvases by sorting order, then later in the hierarchy on top), or to the nearest parent
// of that widget that handles pointer events. Pointers are independent, so one finger can hold
// the throttle while another holds a steering button; each is released in its own time.
// Hidden widgets (inactive objects, disabled graphics) are never hit. The active scene's widget
// pass runs this once a frame after LateUpdate. Points are screen pixels, origin bottom-left.
class EventSystem {
  public:
    static Graphic* RaycastGraphic(Vector2 screenPoint);
    // The object that takes the events at the point; null over empty space or a bare picture.
    static GameObject* Raycast(Vector2 screenPoint);
    // A widget (any raycast target) is under the mouse or any finger.
    static bool IsPointerOverGameObject();
    static GameObject* currentSelectedGameObject();
    static void SetSelectedGameObject(GameObject* go);
    // Graphics in drawing order (first drawn first) of the scene's canvases.
    static std::vector<Graphic*> DrawOrder(Scene& scene);
    struct Drawn {
        int sortingOrder;  // of the canvas the graphic draws in
        Graphic* graphic;
    };
    static std::vector<Drawn> DrawOrderWithSorting(Scene& scene);
    // Pointers now holding a widget down.
    static int heldPointerCount();

    // One frame of pointer events for the scene (the widget pass calls it).
    static void Process(Scene& scene);
};

}  // namespace engine
