// The hidden window the drawing tests render into: a fixed size, no vsync, not resizable. Under
// Xvfb, or SDL's offscreen driver when there is no display.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Core.h"
#include "platform/render/RenderService.h"

namespace testing_support {

inline engine::Window::Settings HiddenWindowSettings(int width, int height) {
    engine::Window::Settings s;
    s.width = width;
    s.height = height;
    s.hidden = true;
    s.vsync = false;
    s.resizable = false;
    return s;
}

// Adds the renderer of a hidden window made with `settings` to `engine` and returns it, or null
// where no OpenGL window can be had (the caller skips the test). A window whose renderer does not
// start means our shaders failed on that GL: a failure of the test, not a skip.
inline engine::RenderService* AddHiddenWindow(engine::Engine& engine,
                                              const engine::Window::Settings& settings) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto service = std::make_unique<engine::RenderService>(settings);
    if (!service->ok()) {
        if (service->window()) ADD_FAILURE() << "renderer failed on " << service->window()->glVersion();
        return nullptr;
    }
    engine::RenderService* added = service.get();
    engine.AddService(std::move(service));
    return added;
}

}  // namespace testing_support
