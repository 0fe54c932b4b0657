// A test fixture that opens a hidden GL window (support/HiddenWindow.h) of the size its parameter
// gives, for tests that draw with the real renderer and read the picture back; skipped where no
// OpenGL window can be had.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screenshot.h"
#include "support/HiddenWindow.h"

namespace testing_support {

struct WindowSize {
    int w, h;
};

class WindowedRenderTest : public ::testing::TestWithParam<WindowSize> {
  protected:
    void SetUp() override {
        engine::Input::Reset();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{.headless = false});
        service_ = AddHiddenWindow(*engine_, HiddenWindowSettings(GetParam().w, GetParam().h));
        if (!service_) GTEST_SKIP() << "no OpenGL window on this machine";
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
