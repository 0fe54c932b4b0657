#pragma once

#include "platform/math/Vector.h"

namespace engine {

class GameObject;

// One pointer's event, in screen pixels with the origin at the bottom-left.
struct PointerEventData {
    int pointerId = 0;  // the finger id; Input::kMouseFingerId for the mouse
    Vector2 position;
    Vector2 pressPosition;
    Vector2 delta;  // since the last event of this pointer
    bool fromMouse = false;
    GameObject* pressTarget = nullptr;  // the object that got the pointer-down, valid during the call
};

// Components on a widget implement the events they want; the event system sends each to the
// components of the top-most widget under the pointer (or its nearest parent with a handler).
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
// Goes to the object that got the pointer-down, wherever the pointer is when it lifts.
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
// Down and up on the same object.
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
// The pointer moved while held; goes to the object that got the pointer-down.
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
// Once a frame for as long as a pointer holds the object down.
class IPointerHeldHandler {
  public:
    virtual ~IPointerHeldHandler() = default;
    virtual void OnPointerHeld(const PointerEventData& e) = 0;
};
// Selection moved away (another widget or empty space was pressed).
class IDeselectHandler {
  public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

}  // namespace engine
