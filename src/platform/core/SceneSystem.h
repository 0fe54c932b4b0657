// Per-scene services of the engine layer (the physics world, for example). Every scene that is not
// a template store gets one of each registered kind when it is made.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Scene;

class SceneSystem {
  public:
    virtual ~SceneSystem() = default;
    // After every component's FixedUpdate, once per fixed step of `dt` seconds.
    virtual void OnFixedStep(float dt) {}
    // After Update and the routines, before LateUpdate, once per frame (animation and its IK pass).
    virtual void OnAnimate() {}
    // After LateUpdate, once per frame.
    virtual void OnLateUpdate() {}
    // An object is about to be destroyed (its components are still readable).
    virtual void OnObjectDestroyed(class GameObject& go) {}
};

class SceneSystemRegistry {
  public:
    using Factory = std::function<std::unique_ptr<SceneSystem>(Scene&)>;
    // Lower order runs first in each hook.
    static void Register(int order, Factory factory);
    static std::vector<std::unique_ptr<SceneSystem>> CreateAll(Scene& scene);
};

struct SceneSystemRegistration {
    SceneSystemRegistration(int order, SceneSystemRegistry::Factory factory) {
        SceneSystemRegistry::Register(order, std::move(factory));
    }
};

// Engine-wide services (window and renderer, device input, the sound device).
class EngineService {
  public:
    virtual ~EngineService() = default;
    // Before anything else in the frame: read devices and window events.
    virtual void OnBeginFrame() {}
    // After LateUpdate: sound follows the objects.
    virtual void OnAfterLateUpdate(Scene& scene) {}
    // Draw the scene; `interpolation` is how far the frame is between the last two physics steps.
    virtual void OnRender(Scene& scene, float interpolation) {}
    // After the frame's destroys and scene load.
    virtual void OnEndFrame() {}
};

}  // namespace engine
