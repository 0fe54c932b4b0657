// A headless engine for tests: a fresh engine and empty scene per test, stepped frame by frame.
// A scene can be built by code, from JSON text in the scene-file format (docs/scene-files.md) or
// loaded by name the way the game loads it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Core.h"

namespace testing_support {

class HeadlessWorld {
  public:
    explicit HeadlessWorld(engine::EngineOptions options = {})
        : engine_(std::make_unique<engine::Engine>(options)) {
        engine::Random::InitState(1234);
    }
    engine::Engine& engine() { return *engine_; }
    engine::Scene& scene() { return engine_->scene(); }
    engine::GameObject* Create(const std::string& name, engine::Transform* parent = nullptr) {
        return scene().CreateGameObject(name, parent);
    }
    // Replaces the active scene with one made from scene-file JSON; `fileName` names it in errors.
    // Awake and OnEnable of its objects have run when this returns; Start runs in the first frame.
    // (In HeadlessWorld.cpp, so that suites below the scene-file loader can use the rest.)
    engine::Scene& LoadJson(std::string_view json, const std::string& sceneName = "Test",
                            const std::string& fileName = "test.json");
    // Loads a scene by name as the game does: a code-built scene or assets/scenes/<name>.json.
    bool LoadScene(const std::string& name) { return engine_->LoadSceneNow(name); }
    // An object of the active scene by path ("Track/FinishLine"), active or not.
    engine::GameObject* At(const std::string& path) { return scene().FindPath(path); }

    void Frame() { engine_->RunFrame(); }
    void Frames(int n) { engine_->RunFrames(n); }
    // Runs frames until `seconds` of unscaled time have passed.
    void Seconds(float seconds) { engine_->RunSeconds(seconds); }

  private:
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
