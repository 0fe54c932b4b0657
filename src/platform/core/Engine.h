// The engine: the active scene, the frame loop and the services. One frame, in this order:
//   advance time -> services read devices -> Start of new components -> fixed steps while the
//   accumulator allows (each: every FixedUpdate, then the per-scene systems' step: physics and its
//   trigger/collision events) -> Update -> routines and timers -> animation and its IK pass ->
//   LateUpdate -> systems and services after LateUpdate (sound) -> render -> end-of-frame routines ->
//   destroys and a pending scene load.
// Time scale 0 stops the fixed steps, scaled clocks and scaled waits; frames, unscaled clocks and
// rendering go on. Headless runs use a fixed frame delta, so seeded runs repeat exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneSystem.h"

namespace engine {

struct EngineOptions {
    bool headless = true;
    float headlessDelta = 1.0f / 60.0f;  // frame delta of headless runs (s)
    float fixedDelta = 0.02f;            // physics step (s)
    float maximumDelta = 0.1f;           // cap on one frame's scaled delta (s); at most 5 fixed steps
    // Someone watches and listens. A simulation nobody sees turns this off, and then the work that
    // only a screen or a speaker needs is skipped: animation, sound and visual effects.
    bool presentation = true;
};

// Heap allocations made inside the physics steps, counted when the program counts them
// (AllocationCounter): the game's FixedUpdate and the systems' step (physics and its events).
struct FixedStepAllocations {
    uint64_t fixedUpdate = 0;
    uint64_t systems = 0;
};

class Engine {
  public:
    explicit Engine(EngineOptions options = {});
    Engine(const Engine&) = delete;
    ~Engine();

    static Engine* Current();

    const EngineOptions& options() const { return options_; }
    bool headless() const { return options_.headless; }
    Scene& scene() { return *scene_; }
    // Templates made by code or loaded from files live here, never awoken or updated.
    Scene& templates() { return *templates_; }

    // Replaces the active scene right now (start-up and tests). False when no source knows the name.
    bool LoadSceneNow(const std::string& name);
    // Makes a new empty active scene right now (tests build scenes by code).
    Scene& NewScene(const std::string& name = "Untitled");
    // Loads at the end of this frame.
    void RequestLoadScene(const std::string& name);

    void AddService(std::unique_ptr<EngineService> service);
    template <class T>
    T* GetService() const {
        for (auto& s : services_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    void RunFrame();
    // Since the engine was made.
    const FixedStepAllocations& fixedStepAllocations() const { return stepAllocations_; }
    void RunFrames(int count);
    // Runs frames until `seconds` of unscaled time have passed (or quit is requested).
    void RunSeconds(float seconds);
    // The delta of the next frame when not headless (the windowed loop measures wall time).
    void SetNextFrameDelta(float seconds) { nextDelta_ = seconds; }

  private:
    void AdvanceTime();
    void SwitchScene(std::unique_ptr<Scene> next);

    EngineOptions options_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> templates_;
    std::vector<std::unique_ptr<EngineService>> services_;
    std::string pendingScene_;
    float nextDelta_ = -1;
    FixedStepAllocations stepAllocations_;
};

// Scene sources: where a scene's content comes from (scene files, tracks built by code).
class SceneManager {
  public:
    using Builder = std::function<bool(const std::string& name, Scene& scene)>;
    // A source returns true when it built the named scene; sources are asked in order.
    static void AddSource(Builder builder);
    static bool Build(const std::string& name, Scene& scene);
    // Called by a source that has the named scene but cannot build it (a file that is not a scene),
    // after it has logged why: the failed load then adds no line saying that no such scene exists.
    static void CouldNotBuild();
    static void LoadScene(const std::string& name);  // at the end of the frame
    static Scene& GetActiveScene();
};

// Where game code reaches the active scene: free functions, so components need no engine pointer.
Scene& ActiveScene();
GameObject* Instantiate(const GameObject& original);
GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Transform* parent, bool keepWorldPose = false);
void Destroy(GameObject* go, float delay = 0);
void Destroy(Component* c);
void DestroyImmediate(GameObject* go);
void DestroyImmediate(Component* c);
void DontDestroyOnLoad(GameObject* go);
GameObject* FindGameObject(const std::string& name);
GameObject* FindWithTag(const std::string& tag);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return ActiveScene().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return ActiveScene().FindObjectsOfType<T>(includeInactive);
}
// Copy of a component's object; returns the copy's matching component.
template <class T>
T* Instantiate(const T& original, Vector3 position,
               Quaternion rotation) requires std::is_base_of_v<Component, T> {
    GameObject* copy = Instantiate(*original.gameObject(), position, rotation);
    return copy ? copy->GetComponent<T>() : nullptr;
}

// The application around the game.
class Application {
  public:
    static void Quit();
    static bool quitRequested();
    static void ClearQuit();
    static bool isHeadless();
    // False in a run nobody sees or hears (EngineOptions::presentation).
    static bool hasPresentation();
    // Opens a web address with the desktop's handler (only http and https addresses).
    static bool OpenURL(const std::string& url);
};

// Screen size in pixels; the window sets it, headless keeps 1280x720.
class Screen {
  public:
    static int width();
    static int height();
    static void SetSize(int w, int h);
};

}  // namespace engine
