// A headless world with a screen-space canvas and helpers to place widgets and move fingers.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "platform/widgets/Widgets.h"
#include "support/HeadlessWorld.h"

namespace widgets_test {

using namespace engine;

class WidgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Input::Reset();
        Screen::SetSize(1280, 720);
        canvas = world.Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override {
        Input::Reset();
        Screen::SetSize(1280, 720);
    }

    // A widget at a fixed size: anchor and pivot at `anchor` of the parent, `position` from there.
    RectTransform* Place(GameObject* go, Vector2 anchor, Vector2 position, Vector2 size) {
        auto* rt = go->GetComponent<RectTransform>();
        if (!rt) rt = go->AddComponent<RectTransform>();
        rt->Place(anchor, position, size);
        return rt;
    }
    GameObject* Panel(const std::string& name, GameObject* parent = nullptr) {
        GameObject* go = world.Create(name, (parent ? parent : canvas)->transform());
        go->AddComponent<RectTransform>()->Stretch();
        return go;
    }
    // A button with an image as its hit area, centred at `center` (canvas units from the
    // bottom-left at 1280x720).
    Button* MakeButton(const std::string& name, Vector2 center, Vector2 size = {100, 60},
                       GameObject* parent = nullptr) {
        GameObject* go = world.Create(name, (parent ? parent : canvas)->transform());
        Place(go, {0, 0}, center, size)->pivot = {0.5f, 0.5f};
        go->AddComponent<Image>();
        return go->AddComponent<Button>();
    }

    void Down(int finger, Vector2 p) {
        InputFeed::TouchDown(finger, p);
        world.Frame();
    }
    void Move(int finger, Vector2 p) {
        InputFeed::TouchMove(finger, p);
        world.Frame();
    }
    void Up(int finger) {
        InputFeed::TouchUp(finger);
        world.Frame();
    }
    void Tap(int finger, Vector2 p) {
        Down(finger, p);
        Up(finger);
    }

    testing_support::HeadlessWorld world;
    GameObject* canvas = nullptr;
};

}  // namespace widgets_test
