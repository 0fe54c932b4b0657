#pragma once

#include <memory>

#include "platform/core/SceneSystem.h"

namespace engine {

// The windowed input service: turns SDL events from the window's pump into InputFeed changes,
// keeps the first game controller and the accelerometer open, and samples Input at the start of
// every frame. Headless runs do without it (ScriptedInput feeds Input directly).
class SdlInput : public EngineService {
  public:
    SdlInput();
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void OnBeginFrame() override;
    // One SDL event (a const SDL_Event*); public so that tests can hand events in without a window.
    void Handle(const void* sdlEvent);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
