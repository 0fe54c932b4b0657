// A test fixture that opens a hidden GL window of the size its parameter gives, for tests that draw
// with the real renderer and read the picture back. Under Xvfb, or SDL's offscreen driver; skipped
// where no OpenGL window can be had.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screenshot.h"

namespace testing_support {

struct WindowSize {
    int w, h;
};

class WindowedRenderTest : public ::testing::TestWithParam<WindowSize> {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::Input::Reset();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{.headless = false});
        engine::Window::Settings s;
        s.width = GetParam().w;
        s.height = GetParam().h;
        s.hidden = true;
        s.vsync = false;
        s.resizable = false;
        auto service = std::make_unique<engine::RenderService>(s);
        if (!service->ok()) {
            if (service->window()) FAIL() << "renderer failed on " << service->window()->glVersion();
            GTEST_SKIP() << "no OpenGL window on this machine";
        }
        service_ = service.get();
        engine_->AddService(std::move(service));
    }
    void TearDown() override {
        engine_.reset();
        engine::Screen::SetSize(1280, 720);
    }
    std::unique_ptr<engine::Engine> engine_;
    engine::RenderService* service_ = nullptr;
};

// Pixels of a box given in layout units (1280x720, from the top-left) that pass `test`; `s` is the
// picture's scale against the layout.
template <class F>
int CountPixels(const engine::FrameImage& img, float s, float x0, float y0, float x1, float y1, F&& test) {
    int n = 0;
    for (int y = static_cast<int>(y0 * s); y < static_cast<int>(y1 * s); ++y)
        for (int x = static_cast<int>(x0 * s); x < static_cast<int>(x1 * s); ++x)
            if (test(img.At(x, y))) ++n;
    return n;
}

}  // namespace testing_support
