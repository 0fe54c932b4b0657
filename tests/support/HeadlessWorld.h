// A headless engine for tests: a fresh engine and empty scene per test, stepped frame by frame.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Core.h"

namespace testing_support {

class HeadlessWorld {
public:
    explicit HeadlessWorld(engine::EngineOptions options = {}) : engine_(std::make_unique<engine::Engine>(options)) {
        engine::Random::InitState(1234);
    }
    engine::Engine& engine() { return *engine_; }
    engine::Scene& scene() { return engine_->scene(); }
    engine::GameObject* Create(const std::string& name, engine::Transform* parent = nullptr) {
        return scene().CreateGameObject(name, parent);
    }
    void Frame() { engine_->RunFrame(); }
    void Frames(int n) { engine_->RunFrames(n); }
    // Runs frames until `seconds` of unscaled time have passed.
    void Seconds(float seconds) { engine_->RunSeconds(seconds); }

private:
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
