// The shell's screens in a headless engine: a clean preference store per test, scenes loaded by
// name, controls found by their path and pressed as a player would (keys, or a tap on a button).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Core.h"
#include "platform/input/InputFeed.h"
#include "platform/store/Preferences.h"
#include "platform/widgets/Widgets.h"
#include "race/PlayerData.h"

namespace menu_test {

struct ShellTest : ::testing::Test {
    engine::Engine eng{engine::EngineOptions{.headless = true, .headlessDelta = 0.02f}};

    void SetUp() override {
        engine::Preferences::DeleteAll();
        PlayerData::currency = 0;
        engine::Time::SetTimeScale(1);
        engine::Application::ClearQuit();
        engine::Random::InitState(5);
    }
    void TearDown() override {
        engine::InputFeed::ClearOverrides();
        engine::Preferences::DeleteAll();
        engine::Time::SetTimeScale(1);
        engine::Application::ClearQuit();
    }

    engine::Scene& scene() { return eng.scene(); }
    engine::GameObject* At(const std::string& path) { return eng.scene().FindPath(path); }
    template <class T>
    T* Widget(const std::string& path) {
        engine::GameObject* go = At(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? go->GetComponent<T>() : nullptr;
    }
    // Taps a button; the scene it loads (if any) is active after the frame.
    void Tap(const std::string& path) {
        auto* b = Widget<engine::Button>(path);
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(b->IsInteractable()) << path;
        b->Press();
        eng.RunFrame();
    }
    // One key press and release, a frame each.
    void Key(engine::KeyCode key) {
        engine::InputFeed::Press(key);
        eng.RunFrame();
        engine::InputFeed::Release(key);
        eng.RunFrame();
    }
    std::string Text(const std::string& path) {
        auto* t = Widget<engine::Text>(path);
        return t ? t->text : std::string("<missing>");
    }
};

}  // namespace menu_test
