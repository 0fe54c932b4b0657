#pragma once

#include <vector>

#include "platform/core/SceneSystem.h"

namespace engine {

class Scene;
class AudioListener;

// The audio pass of a scene, once a frame after LateUpdate: the listener takes the pose of the
// scene's listener object, every source hands over its object's position and its settings, then
// the voices move on by the frame's real time (sound is not slowed by the game's time scale).
class AudioSceneSystem : public SceneSystem {
  public:
    explicit AudioSceneSystem(Scene& scene) : scene_(scene) {}
    void OnLateUpdate() override;

  private:
    Scene& scene_;                           // the system is owned by this scene
    std::vector<AudioListener*> listeners_;  // kept, so that the search allocates nothing
};

}  // namespace engine
