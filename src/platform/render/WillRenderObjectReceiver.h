// Components that must act just before their object is drawn by a camera (planar reflections)
// derive from this as well as from Component. Camera::current() is the camera about to draw.
#pragma once

namespace engine {

class WillRenderObjectReceiver {
  public:
    virtual ~WillRenderObjectReceiver() = default;
    virtual void OnWillRenderObject() = 0;
};

}  // namespace engine
